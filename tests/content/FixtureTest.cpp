// The shared fixture resources: built from their plain sources, and loading as the tests expect.
#include <gtest/gtest.h>

#include <engine/Unicode.h>

#include "ContentCheck.h"
#include "ContentTestSupport.h"
#include "EngineFixture.h"
#include "FontCoverage.h"
#include "state/Translation.h"
#include "content/LevelContent.h"
#include "content/StartOperation.h"
#include "content/WordFile.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FixturesDir;

// Runs the content tool over a copy of the sources and compares its output byte for byte with the
// stored fixtures. It works on a copy because the tool writes into the project's Resources folder.
TEST(Fixtures, WordFilesAreTheirSourcesScrambled) {
  testing_support::TempDir project;
  fs::copy(FixturesDir() / "content-src", project.Path(), fs::copy_options::recursive);
  testing_support::TempDir dataDir;
  engine::Engine eng({dataDir.Path(), project.Path() / "Resources", 1});
  eng.log.SetCapture(true);
  auto* tool = eng.CreateObject("Tool")->AddComponent<StartOperation>();
  // Has to be set before StartCoding, which looks for its files below this path.
  tool->dataPath = project.Path().string();
  tool->StartCoding();
  // One file for each word of the fixture levels 0, 1, 2, 3 and 10: 4 + 5 + 12 + 5 + 4 = 30.
  // Adding or removing a word file changes this number.
  EXPECT_EQ(tool->lastRun.scrambled, 30);

  std::vector<std::pair<std::string, std::string>> shippedText;
  for (auto& [file, bytes] : content_test::Snapshot(FixturesDir() / "resources")) {
    // The stored resources also hold pictures, which the tool does not produce, so only the text
    // folders are compared. The filter keeps the sorted order of the snapshot.
    if (file.find("/text/") != std::string::npos) shippedText.emplace_back(file, bytes);
  }
  // If this fails, run scripts/make-fixtures and commit the result.
  EXPECT_EQ(content_test::Snapshot(project.Path() / "Resources"), shippedText);
}

TEST(Fixtures, PassTheContentCheckButForTheirLevelGap) {
  // Stays null without PW_TEST_FONT, and the check then runs without a font.
  std::unique_ptr<FontCoverage> font;
#ifdef PW_TEST_FONT
  std::string error;
  font = FontCoverage::Open(PW_TEST_FONT, &error);
  ASSERT_TRUE(font) << error;
#endif
  ContentCheck::Result r = ContentCheck::Run(FixturesDir() / "resources", font.get());
  // Level 10 stands after a gap on purpose (the level count stops at the
  // gap), and that is the one finding.
  const std::string gap = "Level_4: is missing: the game stops at 4 levels and never reaches Level_10";
  for (auto& f : r.findings) {
    // Reports each unexpected finding by itself. The size check below then makes sure that the
    // expected gap was reported too, and once.
    if (f.file + ": " + f.message != gap) ADD_FAILURE() << f.file << ": " << f.message;
  }
  EXPECT_EQ(r.findings.size(), 1u);
  // Counts the folders 0, 1, 2, 3 and 10, so it is 5 although the game stops at 4.
  EXPECT_EQ(r.levels, 5);
}

// The first split rule: at LF, or at CR when that gives six parts or fewer.
std::vector<std::u16string> WordsSplitAtLfOrElseCr(const std::u16string& plain, int language) {
  // Keeps empty parts: n separators give n + 1 parts, and an empty text gives one empty part.
  auto split = [](const std::u16string& text, char16_t at) {
    std::vector<std::u16string> parts(1);
    for (char16_t c : text) {
      if (c == at) {
        parts.emplace_back();
      } else {
        parts.back().push_back(c);
      }
    }
    return parts;
  };
  std::vector<std::u16string> parts = split(plain, u'\n');
  // Seven lines joined by LF give seven parts, so six or fewer is taken to mean CR line ends. A
  // two-line LF text would end up here as a single part, so this rule fits only content with all
  // seven lines.
  if (parts.size() <= 6) parts = split(plain, u'\r');
  std::vector<std::u16string> words;
  for (auto& part : parts) {
    std::u16string_view t = WordFile::Trim(part);
    for (std::u16string_view key : {Translation::langKey[language], Translation::langKey2[language]}) {
      // The key must open the trimmed line, so "e:" does not match inside "ge:". The break lets a
      // line give one word at most, even if both keys fitted.
      if (t.substr(0, key.size()) == key) {
        words.push_back(engine::ToUpper(WordFile::Trim(t.substr(key.size()))));
        break;
      }
    }
  }
  return words;
}

TEST(Fixtures, EveryWordFileGivesTheWordsOfTheFirstSplitRule) {
  // Content written for the first rule (seven lines, any line ends) reads the same.
  for (auto& [file, bytes] : content_test::Snapshot(FixturesDir() / "resources")) {
    // Pictures are in the snapshot as well and hold no words.
    if (file.find("/text/") == std::string::npos) continue;
    std::u16string plain = LevelContent::PlainText(bytes, settings::kContentScrambleKey);
    for (int language = 0; language < Translation::kLanguageCount; ++language) {
      EXPECT_EQ(WordFile::Words(plain, Translation::langKey[language], Translation::langKey2[language]),
                WordsSplitAtLfOrElseCr(plain, language))
          << file << ", language " << language;
    }
  }
}

struct LevelCase {
  int level;
  // Index into Translation::langKey; the expected words below run from 0 for English to 6 for
  // Italian.
  int language;
  std::vector<std::string> words;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level << ", language " << c.language; }

class FixtureLevelTest : public testing_support::EngineFixture, public ::testing::WithParamInterface<LevelCase> {};

// Ties words and photos together by position: photo i must be named i, so word i and photo i
// belong to each other.
TEST_P(FixtureLevelTest, LoadsItsWordsAndOnePhotoPerWord) {
  LevelContent content(E().resources, GetParam().level);
  // Only the one-letter key is passed, whichever spelling the word files use.
  content.LoadTextFromREesources(Translation::langKey[GetParam().language]);
  content.LoadImageFromResources();
  EXPECT_EQ(content_test::ToUtf8(content.textingame), GetParam().words);
  // Must hold before the loop, which would otherwise compare a wrong number of names.
  ASSERT_EQ(content.imageingame.size(), GetParam().words.size());
  for (size_t i = 0; i < content.imageingame.size(); ++i) EXPECT_EQ(content.imageingame[i]->name, std::to_string(i));
  EXPECT_NE(LevelContent::LevelPicture(E().resources, GetParam().level), nullptr);
}

// Level 2 has twelve words, so its photos 10 and 11 must come after 9, which plain name order
// would not give. Level 10 loads when asked for directly, although the level count never reaches
// it. ß stays as it is in capitals, as in STRAßE.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureLevelTest,
    ::testing::Values(
        LevelCase{0, 0, {"APPLE", "CAT", "SUN", "ICE CREAM"}},
        LevelCase{0, 2, {"ЯБЛОКО", "КОШКА", "СОЛНЦЕ", "МОРОЖЕНОЕ"}},
        LevelCase{1, 4, {"CÃO", "CASA", "ÁRVORE", "CARRO", "LIVRO"}},
        LevelCase{2, 5, {"FISCH", "BROT", "MILCH", "MOND", "BLUME", "STUHL", "VOGEL", "STRAßE", "FUßBALL", "EI", "KIND", "BERG"}},
        LevelCase{2, 3, {"PEZ", "PAN", "LECHE", "LUNA", "FLOR", "SILLA", "PÁJARO", "CALLE", "FÚTBOL", "HUEVO", "NIÑO", "MONTAÑA"}},
        LevelCase{3, 1, {"SAPIN DE NOËL", "EAU", "CLÉ", "OURS", "FROMAGE"}},
        LevelCase{10, 6, {"TRENO", "RICCIO", "ARCOBALENO", "ANGURIA"}}));

}  // namespace
