// photowords-content: the level designers' tool (scramble a project, list a level's words, check shipped content).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <engine/Engine.h>
#include <engine/Unicode.h>

#include "ContentCheck.h"
#include "FontCoverage.h"
#include "state/Translation.h"
#include "content/LevelContent.h"
#include "content/StartOperation.h"

namespace {

namespace fs = std::filesystem;

// Three subcommands share one pattern: main parses the arguments into local variables, then hands
// them to Scramble, List or Check, whose return value becomes the exit code. Scramble runs a
// StartOperation component inside an engine and replays the log it captured, List loads one
// level's words in one language through LevelContent, and Check opens fonts and passes them to
// ContentCheck. Results go to standard output and failures to standard error. Exit code 0 means
// nothing was wrong, 1 a refusal, a missing level or a finding, and 2 that Check could not open a
// font.
std::string Counted(int n, const std::string& what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }

int Scramble(const fs::path& dir) {
  engine::Engine eng({dir, dir / "Resources", 1});
  // Capture has to be on before StartCoding runs, because the loop below reads the messages back
  // from log.Lines().
  eng.log.SetCapture(true);
  auto* tool = eng.CreateObject("ContentTool")->AddComponent<StartOperation>();
  tool->dataPath = dir.string();
  tool->StartCoding();
  for (const engine::LogLine& line : eng.log.Lines()) {
    if (line.level == engine::LogLevel::Error) {
      // Flushing the ordinary lines first keeps the two streams in log order when both go to the
      // same terminal.
      std::cout.flush();
      std::cerr << "error: " << line.text << '\n';
    } else {
      std::cout << line.text << '\n';
    }
  }
  const StartOperation::Report& r = tool->lastRun;
  std::cout << "scrambled " << r.scrambled << ", already scrambled " << r.alreadyScrambled << ", left alone "
            << r.refused << (r.stopped ? ", stopped on a file error" : "") << '\n';
  // The || binds tighter than ?:, so either a refused file or a stopped run gives 1. Files that
  // were already scrambled do not count as a failure, so a second run over the same folder can
  // still return 0.
  return r.refused > 0 || r.stopped ? 1 : 0;
}

int List(const fs::path& resourcesRoot, int level, int language) {
  engine::Log log;
  log.echoInfo = false;
  engine::Resources resources(resourcesRoot, log);
  // A level without word files is reported here as an error; otherwise it could pass for a level
  // with an empty word list. This is also what catches a LEVEL that is too high, since the option
  // only rules out negative numbers.
  if (!resources.HasTextAssets(LevelContent::TextFolder(level))) {
    std::cerr << "error: no level " << level << " in '" << resourcesRoot.string() << "': "
              << LevelContent::TextFolder(level) << " holds no word files\n";
    return 1;
  }
  LevelContent content(resources, level);
  // The index is used unchecked here; the range check on LANGUAGE in main keeps it within 0 to
  // kLanguageCount - 1.
  content.LoadTextFromREesources(Translation::langKey[language]);
  for (const std::u16string& word : content.textingame) std::cout << engine::Utf16ToUtf8(word) << '\n';
  return 0;
}

// The fonts the game draws words with, regular and bold.
std::vector<std::string> GameFonts() { return {PW_GAME_FONT, PW_GAME_BOLD_FONT}; }

int Check(const fs::path& resourcesRoot, const std::vector<std::string>& fontPaths) {
  // An empty list means that --font was not used. The flag picks the fonts to open and also
  // decides whether the error mentions the default font.
  const bool given = !fontPaths.empty();
  std::string error;
  std::unique_ptr<FontCoverage> font = FontCoverage::Open(given ? fontPaths : GameFonts(), &error);
  if (!font) {
    std::cerr << "error: " << error << (given ? "" : " (the game's own font; name another with --font)") << '\n';
    return 2;
  }
  // Run gets a plain pointer; the unique_ptr here keeps ownership and holds the font open until
  // Check returns.
  ContentCheck::Result result = ContentCheck::Run(resourcesRoot, font.get());
  for (const ContentCheck::Finding& f : result.findings) std::cout << f.file << ": " << f.message << '\n';
  std::cout << Counted(result.levels, "level") << ", " << Counted(result.wordFiles, "word file") << ", "
            << Counted(result.words, "word") << ": "
            << (result.findings.empty() ? "no findings" : Counted(static_cast<int>(result.findings.size()), "finding"))
            << '\n';
  return result.findings.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Photo Words content tool: scrambles, lists and checks level word files"};
  // Exactly one subcommand must be given, which is why the last return in main can run Check
  // without testing for it.
  app.require_subcommand(1);

  fs::path scrambleDir;
  auto* scramble = app.add_subcommand(
      "scramble", "Scramble the plain word files DIR/Resources/Level_n/text/m.txt (levels 0-59, files 0-20) in place");
  scramble->add_option("DIR", scrambleDir, "The content project's data folder (the one holding Resources)")
      ->required()
      ->check(CLI::ExistingDirectory);

  fs::path listRoot;
  int listLevel = 0;
  int listLanguage = 0;
  auto* list = app.add_subcommand("list", "Print the words the game loads for a level and language, one per line");
  list->add_option("RESOURCES", listRoot, "Root of the resource store (holds the Level_n folders)")
      ->required()
      ->check(CLI::ExistingDirectory);
  list->add_option("LEVEL", listLevel, "Level index, from 0")->required()->check(CLI::NonNegativeNumber);
  list->add_option("LANGUAGE", listLanguage,
                   "Language index: 0 English, 1 French, 2 Russian, 3 Spanish, 4 Portuguese, 5 German, 6 Italian")
      ->required()
      ->check(CLI::Range(0, Translation::kLanguageCount - 1));

  fs::path checkRoot;
  std::vector<std::string> fontPaths;
  auto* check = app.add_subcommand("check", "Validate shipped content; exits 1 on any finding");
  check->add_option("RESOURCES", checkRoot, "Root of the resource store (holds the Level_n folders)")
      ->required()
      ->check(CLI::ExistingDirectory);
  check->add_option("--font", fontPaths,
                    "Font file the game shows words with (repeat for several); every character must have a glyph "
                    "in each. Default: the game's own fonts")
      ->check(CLI::ExistingFile);

  // The macro returns from main itself on a bad argument or on --help, so the code below sees only
  // arguments that passed their checks.
  CLI11_PARSE(app, argc, argv);

  if (*scramble) return Scramble(scrambleDir);
  if (*list) return List(listRoot, listLevel, listLanguage);
  return Check(checkRoot, fontPaths);
}
