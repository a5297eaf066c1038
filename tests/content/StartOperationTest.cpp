// The content tool: scrambling a project in place, safely, once.
#include <gtest/gtest.h>

#include <climits>

#include <engine/Unicode.h>

#include "ContentTestSupport.h"
#include "EngineFixture.h"
#include "state/Translation.h"
#include "content/LevelContent.h"
#include "content/StartOperation.h"

namespace {

namespace fs = std::filesystem;
using content_test::ReadFile;
using content_test::Scrambled;
using content_test::Snapshot;
using content_test::WriteFile;

// Runs the scrambling tool over word files written into a temporary project, then checks the bytes
// on disk, the counts in `lastRun` and the log. Tests write plain, odd or already scrambled files,
// start the tool, and compare the result with what the test support's own scrambling gives or with
// the bytes from before. Some also load the words back through LevelContent, as the game would. A
// file the tool refuses must stay byte for byte the same, while a file error must end the run at
// once.
const std::string kCat = "e: Cat\nf: Chat\nr: Кошка\ns: Gato\np: Gato\ng: Katze\ni: Gatto\n";
// Differs from kCat in its two-letter keys, its CRLF line ends and its lack of a final newline.
// Trimming therefore changes nothing here, and tests may compare with Scrambled(kIceCream)
// directly, while kCat must first lose its last newline.
const std::string kIceCream = "en: Ice cream\r\nfr: Glace\r\nru: Мороженое\r\nsp: Helado\r\npr: Sorvete\r\nge: Eis\r\nit: Gelato";

class StartOperationTest : public testing_support::EngineFixture {
 protected:
  // `project` is declared further down but is already built here, since members are initialised
  // before the constructor body runs.
  StartOperationTest() {
    tool = E().CreateObject("Tool")->AddComponent<StartOperation>();
    tool->dataPath = project.Path().string();
  }

  // The level number is written without padding, so level 3 is Level_3 and never Level_03.
  fs::path WordFilePath(int level, const std::string& name) const {
    return project.Path() / "Resources" / ("Level_" + std::to_string(level)) / "text" / name;
  }
  void Write(int level, const std::string& name, std::string_view bytes) { WriteFile(WordFilePath(level, name), bytes); }
  std::string Read(int level, const std::string& name) const { return ReadFile(WordFilePath(level, name)); }
  // Clears the log first, so that the counts of "done" and of messages cover this run alone, even
  // when a test runs the tool twice.
  void Run() {
    E().log.Clear();
    tool->StartCoding();
  }
  // What the game loads from the project for one level and language.
  std::vector<std::string> Loaded(int level, int language) {
    E().resources.SetRoot(project.Path() / "Resources");
    LevelContent content(E().resources, level);
    content.LoadTextFromREesources(Translation::langKey[language]);
    return content_test::ToUtf8(content.textingame);
  }

  testing_support::TempDir project;
  StartOperation* tool = nullptr;
};

TEST_F(StartOperationTest, ScramblesEveryPlainFileSoTheGameReadsTheSameWords) {
  Write(0, "0.txt", kCat);
  Write(0, "20.txt", kIceCream);
  Write(37, "3.txt", kCat);
  Write(59, "1.txt", kIceCream);
  Run();

  EXPECT_EQ(tool->lastRun.scrambled, 4);
  // One "done" for each of the 60 levels, although only three of them have files here.
  EXPECT_EQ(E().log.Count("done"), 60);
  EXPECT_TRUE(E().log.Texts(engine::LogLevel::Error).empty());
  // Stored trimmed and scrambled, as UTF-8 without a byte-order mark.
  EXPECT_EQ(Read(0, "0.txt"), Scrambled("e: Cat\nf: Chat\nr: Кошка\ns: Gato\np: Gato\ng: Katze\ni: Gatto"));
  EXPECT_EQ(Read(59, "1.txt"), Scrambled(kIceCream));
  // The words come back in upper case and in the order of their file numbers, 0 before 20.
  EXPECT_EQ(Loaded(0, 0), (std::vector<std::string>{"CAT", "ICE CREAM"}));
  EXPECT_EQ(Loaded(0, 2), (std::vector<std::string>{"КОШКА", "МОРОЖЕНОЕ"}));
  EXPECT_EQ(Loaded(37, 5), (std::vector<std::string>{"KATZE"}));
}

TEST_F(StartOperationTest, ByteOrderMarkAndOuterWhiteSpaceAreDropped) {
  Write(2, "5.txt", "\xEF\xBB\xBF \n  e: Cat\nf: Chat\n\n\t ");
  Run();
  EXPECT_EQ(Read(2, "5.txt"), Scrambled("e: Cat\nf: Chat"));
}

// Each file misses the accepted names by one detail: a number past 20, a letter, another
// extension, a leading zero in the file or folder name, or level 60. The snapshots then show that
// nothing in the project was touched.
TEST_F(StartOperationTest, LooksOnlyAtFilesZeroToTwentyOfLevelsZeroToFiftyNine) {
  Write(1, "21.txt", kCat);
  Write(1, "a.txt", kCat);
  Write(1, "3.bytes", kCat);
  Write(1, "03.txt", kCat);
  Write(60, "0.txt", kCat);
  WriteFile(project.Path() / "Resources" / "Level_01" / "text" / "0.txt", kCat);
  auto before = Snapshot(project.Path());
  Run();
  EXPECT_EQ(Snapshot(project.Path()), before);
  EXPECT_EQ(tool->lastRun.scrambled, 0);
  EXPECT_EQ(E().log.Count("done"), 60);
}

// Scrambling is its own inverse, so a second pass over a shipped file would turn it back into
// plain text. The tool has to recognise such files and leave them.
TEST_F(StartOperationTest, SecondRunChangesNothingAndReportsTheShippedFiles) {
  Write(0, "0.txt", kCat);
  Write(4, "7.txt", kIceCream);
  Run();
  auto shipped = Snapshot(project.Path());
  Run();
  EXPECT_EQ(Snapshot(project.Path()), shipped);
  EXPECT_EQ(tool->lastRun.scrambled, 0);
  EXPECT_EQ(tool->lastRun.alreadyScrambled, 2);
  EXPECT_EQ(tool->lastRun.refused, 0);
  EXPECT_EQ(E().log.Count(WordFilePath(4, "7.txt").string() + ": already scrambled; left as it is"), 1);
  EXPECT_EQ(Loaded(4, 0), (std::vector<std::string>{"ICE CREAM"}));
}

// `message` is the text expected right after the file's path and ": " in the error log.
struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* message;
};

// Lets GoogleTest print the case name in place of the raw parameter, whose bytes may run to
// megabytes.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedFileTest : public StartOperationTest, public ::testing::WithParamInterface<RefusedCase> {};

// The refused file stands between two good ones, so a count of 2 scrambled shows that the run went
// on past it.
TEST_P(RefusedFileTest, IsLeftAsItIsAndReportedWhileTheRunGoesOn) {
  Write(3, "0.txt", kCat);
  Write(3, "1.txt", GetParam().bytes);
  Write(3, "2.txt", kIceCream);
  Run();
  EXPECT_EQ(Read(3, "1.txt"), GetParam().bytes);
  EXPECT_EQ(tool->lastRun.refused, 1);
  EXPECT_EQ(tool->lastRun.scrambled, 2);
  EXPECT_FALSE(tool->lastRun.stopped);
  EXPECT_TRUE(E().log.ContainsError(WordFilePath(3, "1.txt").string() + ": " + GetParam().message));
  EXPECT_EQ(E().log.Count("done"), 60);
}

// The binary case gives its length because it starts with a zero byte. The large one puts
// 2,097,152 spaces between two key lines, where trimming the ends cannot remove them.
INSTANTIATE_TEST_SUITE_P(
    StartCoding, RefusedFileTest,
    ::testing::Values(
        RefusedCase{"EmptyFile", "", "not a word file"},
        RefusedCase{"PlainProse", "A cat sat on the mat.\nThe end.\n", "not a word file"},
        RefusedCase{"Binary", std::string("\x00\x01\x02\x03\n\x7F", 6), "not a word file"},
        // A stray line may be a mistyped key; scrambling would hide it.
        RefusedCase{"StrayLine", "e: Cat\nf Chat\nr: Кошка\n", "line 2 is neither empty nor a key line"},
        RefusedCase{"InvalidUtf8", "e: Caf\xE9\nf: Chat\n", "not valid UTF-8; left as it is"},
        RefusedCase{"TooLarge", "e: Cat\n" + std::string(2u << 20, ' ') + "f: Chat", "too large for a word file"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(StartOperationTest, ShippedFileWithAPlainLineAddedIsNotScrambledAgain) {
  const std::string mixed = Scrambled("e: Cat\nf: Chat") + "\nr: Кошка";
  Write(0, "0.txt", mixed);
  Run();
  EXPECT_EQ(Read(0, "0.txt"), mixed);
  EXPECT_EQ(tool->lastRun.scrambled, 0);
}

TEST_F(StartOperationTest, KeyThatCannotCarryACharacterLeavesTheFilePlain) {
  // 0xD800 would turn every ASCII letter into a lone surrogate, which UTF-8 cannot hold.
  tool->secretKey = 0xD800;
  // The first letter alone is enough to fail: 'e' is 0x65, and 0x65 ^ 0xD800 is 0xD865, a high
  // surrogate.
  Write(0, "0.txt", kCat);
  Run();
  EXPECT_EQ(Read(0, "0.txt"), kCat);
  EXPECT_EQ(tool->lastRun.refused, 1);
  EXPECT_TRUE(E().log.ContainsError("which UTF-8 cannot carry"));
}

TEST_F(StartOperationTest, EachFileIsReplacedWholeNeverRewrittenInPlace) {
  Write(0, "0.txt", kCat);
  // A second name for the same file: an in-place rewrite would change it too,
  // a replace gives 0.txt a new file and leaves the old one whole.
  fs::path other = project.Path() / "before.txt";
  fs::create_hard_link(WordFilePath(0, "0.txt"), other);
  Run();
  EXPECT_EQ(ReadFile(other), kCat);
  // kCat without its final newline, which the tool trims before it scrambles.
  EXPECT_EQ(Read(0, "0.txt"), Scrambled(kCat.substr(0, kCat.size() - 1)));
  // Nothing is left beside it.
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(WordFilePath(0, "0.txt").parent_path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"0.txt"}));
}

TEST_F(StartOperationTest, FileErrorEndsTheRunAndKeepsWhatWasDone) {
  // A write error on demand, even for root: the folder path is so long that
  // 0.txt and its temporary file still fit the system's path limit but the
  // temporary file of 10.txt does not.
  if (PATH_MAX != 4096) GTEST_SKIP() << "needs a 4096-byte path limit";
  // PATH_MAX counts the terminating zero, so 4095 characters are usable. The temporary name of
  // 0.txt takes 29 with its slash, which leaves 4066 for the folder; that of 10.txt takes 30 and
  // is one too long.
  const size_t folderLength = PATH_MAX - 1 - std::string("/.0.txt.photowords-tmp.XXXXXX").size();
  fs::path data = project.Path();
  const size_t suffix = std::string("/Resources/Level_0/text").size();
  // Pads the path with folders of at most 200 characters, below the usual 255-byte limit on one
  // name. The 1 taken off `room` is the slash that joins each folder.
  while (data.string().size() + suffix < folderLength) {
    size_t room = folderLength - suffix - data.string().size() - 1;
    data /= std::string(std::min<size_t>(room, 200), 'd');
  }
  ASSERT_EQ(data.string().size() + suffix, folderLength);
  tool->dataPath = data.string();
  fs::path folder = data / "Resources" / "Level_0" / "text";
  WriteFile(folder / "0.txt", kCat);
  WriteFile(folder / "10.txt", kCat);
  WriteFile(data / "Resources" / "Level_1" / "text" / "0.txt", kCat);
  Run();

  EXPECT_TRUE(tool->lastRun.stopped);
  EXPECT_EQ(tool->lastRun.scrambled, 1);
  EXPECT_EQ(ReadFile(folder / "0.txt"), Scrambled(kCat.substr(0, kCat.size() - 1)));
  EXPECT_EQ(ReadFile(folder / "10.txt"), kCat);
  EXPECT_EQ(ReadFile(data / "Resources" / "Level_1" / "text" / "0.txt"), kCat);
  EXPECT_TRUE(E().log.ContainsError("stopped at " + (folder / "10.txt").string()));
  // The run stopped inside level 0, before that level could report "done", and Level_1 was never
  // reached.
  EXPECT_EQ(E().log.Count("done"), 0);
}

}  // namespace
