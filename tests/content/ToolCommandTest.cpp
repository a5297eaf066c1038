// The photowords-content command line: list, check and scramble, their output and exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>

#include "ContentTestSupport.h"
#include "EngineFixture.h"
#include "PictureBytes.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FixturesDir;

// Runs the built content tool as a separate process and checks what a user at a shell would see:
// its printed text and its exit code. A table covers single commands against the fixture folders,
// which are only read. Tests that change files or need special content work in temporary folders
// instead. Everything goes through one helper that starts the tool, collects its output until it
// ends, and turns its status into a plain exit code.
struct Output {
  int exitCode;
  std::string text;  // stdout and stderr together
};

// The command passes through the shell, which is why `args` must arrive with its paths already
// quoted. The redirection at the end puts errors into the same pipe as normal output, so a case
// can expect either.
Output RunTool(const std::string& args) {
  std::string command = std::string("'") + PW_CONTENT_TOOL + "' " + args + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {-1, "popen failed"};
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  // pclose waits for the tool to end and returns a wait status, not the exit code itself. A tool
  // killed by a signal has no exit code and gives -1, which no case expects.
  int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// Single quotes keep spaces and shell characters in a path literal; the path itself must not
// contain a single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

struct CommandCase {
  const char* name;
  std::string args;
  int exitCode;
  std::string output;  // expected in full when `exact`, else as a part
  bool exact;
};

// GoogleTest prints parameters through this, so a failure names the case.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class ToolCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ToolCommandTest, GivesItsOutputAndExitCode) {
  Output out = RunTool(GetParam().args);
  EXPECT_EQ(out.exitCode, GetParam().exitCode) << out.text;
  if (GetParam().exact) {
    EXPECT_EQ(out.text, GetParam().output);
  } else {
    EXPECT_NE(out.text.find(GetParam().output), std::string::npos) << out.text;
  }
}

// Already quoted for the shell, so the cases can join these into their arguments as they are.
const std::string kResources = Quoted(FixturesDir() / "resources");
const std::string kPlainSources = Quoted(FixturesDir() / "content-src" / "Resources");

// The exit codes tell the outcomes apart: 0 for success, 1 for a missing level or for findings, 2
// for a file that is not a font, and 105 or 106 when the arguments themselves are refused.
// Languages run from 0 to 6, so 7 is the first one out of range. Cases match in full where the
// whole text is fixed, and in part where only the key phrase matters.
INSTANTIATE_TEST_SUITE_P(
    Commands, ToolCommandTest,
    ::testing::Values(
        CommandCase{"ListEnglish", "list " + kResources + " 0 0", 0, "APPLE\nCAT\nSUN\nICE CREAM\n", true},
        CommandCase{"ListRussian", "list " + kResources + " 10 2", 0, "ПОЕЗД\nЁЖ\nРАДУГА\nАРБУЗ\n", true},
        CommandCase{"ListMissingLevel", "list " + kResources + " 42 0", 1,
                    "error: no level 42 in '" + (FixturesDir() / "resources").string() +
                        "': Level_42/text/ holds no word files\n",
                    true},
        CommandCase{"ListLevelInTheGap", "list " + kResources + " 4 0", 1, "error: no level 4", false},
        CommandCase{"ListLanguageOutOfRange", "list " + kResources + " 0 7", 105, "LANGUAGE", false},
        CommandCase{"ListNegativeLevel", "list " + kResources + " -1 0", 105, "LEVEL", false},
        CommandCase{"CheckFixtures", "check " + kResources, 1,
                    "Level_4: is missing: the game stops at 4 levels and never reaches Level_10\n"
                    "5 levels, 30 word files, 210 words: 1 finding\n",
                    true},
        CommandCase{"CheckPlainSources", "check " + kPlainSources, 1,
                    "Level_0/text/0.txt: does not unscramble to key lines: it is a plain word file", false},
        CommandCase{"CheckMissingFolder", "check /nonexistent-resources", 105, "Directory does not exist", false},
        CommandCase{"CheckFontThatIsNoFont", "check " + kResources + " --font " + Quoted(FixturesDir() / "README.md"), 2,
                    "is not a font", false},
        CommandCase{"ScrambleMissingFolder", "scramble /nonexistent-project", 105, "Directory does not exist", false},
        CommandCase{"NoCommand", "", 106, "A subcommand is required", false}),
    [](const auto& param) { return std::string(param.param.name); });

#ifdef PW_TEST_FONT
// Expects the same text as the check without a font, so this font must be able to show every word
// of the fixtures.
TEST(ToolCommand, CheckWithTheFontFindsOnlyTheLevelGap) {
  Output out = RunTool("check " + kResources + " --font " + Quoted(PW_TEST_FONT));
  EXPECT_EQ(out.exitCode, 1) << out.text;
  EXPECT_EQ(out.text,
            "Level_4: is missing: the game stops at 4 levels and never reaches Level_10\n"
            "5 levels, 30 word files, 210 words: 1 finding\n");
}
#endif

// Without --font the words are checked against the game's own fonts.
TEST(ToolCommand, CheckWithoutFontUsesTheGameFonts) {
  testing_support::TempDir resources;
  const fs::path level = resources.Path() / "Level_0";
  content_test::WriteFile(level / "text" / "0.txt",
                          content_test::Scrambled("e: Cat\nf: Chat\nr: Кошка\ns: Gato\np: Gato\ng: Katze\ni: 猫"));
  // Each of the two words gets a picture, so that the character the font lacks remains the only
  // finding. The 14 words are two files of seven languages.
  content_test::WriteFile(level / "image" / "0.png", content_test::Png(8, 8));
  fs::copy_file(level / "image" / "0.png", level / "image" / "1.png");
  content_test::WriteFile(level / "text" / "1.txt",
                          content_test::Scrambled("e: Sun\nf: Soleil\nr: Солнце\ns: Sol\np: Sol\ng: Sonne\ni: Sole"));
  Output out = RunTool("check " + Quoted(resources.Path()));
  EXPECT_EQ(out.exitCode, 1) << out.text;
  EXPECT_EQ(out.text,
            "Level_0/text/0.txt: the font cannot show U+732B of the Italian word \"猫\"\n"
            "1 level, 2 word files, 14 words: 1 finding\n");
}

TEST(ToolCommand, ScrambleTwiceShipsTheSameFiles) {
  testing_support::TempDir project;
  fs::copy(FixturesDir() / "content-src", project.Path(), fs::copy_options::recursive);

  Output first = RunTool("scramble " + Quoted(project.Path()));
  EXPECT_EQ(first.exitCode, 0) << first.text;
  std::string done;
  for (int i = 0; i < 60; ++i) done += "done\n";
  // The whole output is compared: one "done" for each of the 60 levels, then the summary. The
  // listing below shows that the scrambled words can still be read.
  EXPECT_EQ(first.text, done + "scrambled 30, already scrambled 0, left alone 0\n");
  auto shipped = content_test::Snapshot(project.Path());
  EXPECT_EQ(RunTool("list " + Quoted(project.Path() / "Resources") + " 0 0").text, "APPLE\nCAT\nSUN\nICE CREAM\n");

  Output second = RunTool("scramble " + Quoted(project.Path()));
  EXPECT_EQ(second.exitCode, 0) << second.text;
  EXPECT_NE(second.text.find("Level_10/text/3.txt: already scrambled; left as it is"), std::string::npos);
  EXPECT_NE(second.text.find("scrambled 0, already scrambled 30, left alone 0"), std::string::npos);
  // Equal snapshots prove that the second run rewrote nothing, which the printed counts alone
  // would not show.
  EXPECT_EQ(content_test::Snapshot(project.Path()), shipped);
}

// One good file and one without a key line: the good one is still scrambled, yet the exit code is
// 1, so a build script notices the file left alone.
TEST(ToolCommand, ScrambleFailsWhenAFileIsLeftAlone) {
  testing_support::TempDir project;
  content_test::WriteFile(project.Path() / "Resources" / "Level_0" / "text" / "0.txt", "e: Cat\nf: Chat\n");
  content_test::WriteFile(project.Path() / "Resources" / "Level_0" / "text" / "1.txt", "Cat\n");
  Output out = RunTool("scramble " + Quoted(project.Path()));
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_NE(out.text.find("error: " + (project.Path() / "Resources/Level_0/text/1.txt").string() + ": not a word file"),
            std::string::npos)
      << out.text;
  EXPECT_NE(out.text.find("scrambled 1, already scrambled 0, left alone 1"), std::string::npos) << out.text;
}

}  // namespace
