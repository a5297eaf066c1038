// The word loader: line format, keys, order and pairing of words and photos, bad assets.
#include <gtest/gtest.h>

#include <random>

#include <engine/Unicode.h>

#include "ContentTestSupport.h"
#include "EngineFixture.h"
#include "state/Translation.h"
#include "content/LevelContent.h"

namespace {

namespace fs = std::filesystem;
using content_test::Scrambled;
using content_test::ToUtf8;
using content_test::WriteFile;
using Words = std::vector<std::string>;

// Load uses these numbers as indices into Translation::langKey, so they must keep the order of
// that table.
constexpr int kEn = 0, kFr = 1, kRu = 2, kSp = 3, kPt = 4, kDe = 5, kIt = 6;

// Each test writes a level folder below a temporary resource root and then reads it back through
// LevelContent. gtest builds a new fixture object per test, so files of one test are not seen by
// the next.
class LevelContentTest : public testing_support::EngineFixture {
 protected:
  // The body runs after the members are built, so the folder has its path here although it is
  // declared last. E().resources is the engine's store; the plain name is the temporary folder.
  LevelContentTest() { E().resources.SetRoot(resources.Path()); }

  fs::path TextDir(int level) const { return resources.Path() / ("Level_" + std::to_string(level)) / "text"; }
  fs::path ImageDir(int level) const { return resources.Path() / ("Level_" + std::to_string(level)) / "image"; }
  // Scrambles with the build's key, as a stored word file is. Tests that need damaged or raw bytes
  // call WriteFile themselves.
  void WritePlain(int level, const std::string& name, std::string_view plain) {
    WriteFile(TextDir(level) / name, Scrambled(plain));
  }
  // Builds a new LevelContent on each call. Loading appends to textingame, so a shared object
  // would carry words over from an earlier call.
  Words Load(int level, int language) {
    LevelContent content(E().resources, level);
    content.LoadTextFromREesources(Translation::langKey[language]);
    return ToUtf8(content.textingame);
  }

  testing_support::TempDir resources;
};

// Seven lines, one per language, the way content is written.
const std::string kSeven = "e: Cat\nf: Chat\nr: Кошка\ns: Gato\np: Gato\ng: Katze\ni: Gatto";

// `plain` is the file before scrambling. In `words`, an empty list means that no line matched,
// while {""} means a line with a key and no word after it.
struct LineCase {
  const char* name;
  std::string plain;
  int language;
  Words words;
};

// gtest finds this by argument lookup and prints the case name when a case fails, in place of a
// dump of the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineFormatTest : public LevelContentTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineFormatTest, GivesTheWordsOfTheActiveLanguage) {
  WritePlain(4, "0.txt", GetParam().plain);
  EXPECT_EQ(Load(4, GetParam().language), GetParam().words);
  // A file without the asked language, or with lines that have no key, is normal input, so the log
  // must stay empty for each case.
  EXPECT_TRUE(E().log.Lines().empty());
}

// Continues the search behind the inserted text. With "\n" to "\r\n" a search from the same place
// would find the new "\n" again and never end. `from` must not be empty for the same reason.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

// Expected words are in upper case, with the spaces around them trimmed. The long-key cases guard
// against a search inside the line: "sp: Helado" also contains "p:", which would give Portuguese
// HELADO. The names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    WordFile, LineFormatTest,
    ::testing::Values(
        LineCase{"LfLineEnds", kSeven, kRu, {"КОШКА"}},
        LineCase{"CrLfLineEnds", Replace(kSeven, "\n", "\r\n"), kRu, {"КОШКА"}},
        LineCase{"CrLineEnds", Replace(kSeven, "\n", "\r"), kDe, {"KATZE"}},
        LineCase{"MixedLineEnds", "e: Cat\r\nf: Chat\rr: Кошка\ng: Katze", kDe, {"KATZE"}},
        // Short files with LF ends split like any other (a split only at CR
        // would have made the whole file one garbage word).
        LineCase{"ShortLfFileFirstLine", "e: Cat\nf: Chat", kEn, {"CAT"}},
        LineCase{"ShortLfFileLastLine", "e: Cat\nf: Chat\n", kFr, {"CHAT"}},
        LineCase{"ShortCrLfFile", "e: Cat\r\nf: Chat\r\n", kEn, {"CAT"}},
        // A key counts only at the start of a line.
        LineCase{"EnglishSkipsGermanLongKey", "ge: Eis\ne: Ice\n", kEn, {"ICE"}},
        LineCase{"RussianSkipsFrenchAndPortuguese", "fr: Glace\npr: Sorvete\nru: Мороженое", kRu, {"МОРОЖЕНОЕ"}},
        LineCase{"PortugueseSkipsSpanishLongKey", "sp: Helado\np: Sorvete", kPt, {"SORVETE"}},
        LineCase{"SpanishIsNotTakenFromPortuguese", "pr: Sorvete\nsp: Helado", kSp, {"HELADO"}},
        LineCase{"InnerSpacesKept", "  e: Ice cream \nf: Glace", kEn, {"ICE CREAM"}},
        LineCase{"TabsAndNoSpaceAfterKey", "\te:\tIce\t\nf:Glace", kFr, {"GLACE"}},
        LineCase{"LongAndShortKeysMeanTheSame", "en: Dog\ne: Cat", kEn, {"DOG", "CAT"}},
        LineCase{"KeyOnlyLineGivesEmptyWord", "e:\nf: Chat", kEn, {""}},
        LineCase{"KeysAreLowerCase", "E: Cat\nEN: Dog\nf: Chat", kEn, {}},
        LineCase{"LinesWithoutKeyAndEmptyLinesIgnored", "\n\nCat\n\ne: Cat\n  \n", kEn, {"CAT"}},
        LineCase{"SharpSStaysOneLetter", "ge: Straße\ng: Fußball", kDe, {"STRAßE", "FUßBALL"}},
        LineCase{"CyrillicAndSpanishLettersUpperCased", "r: ёж\ns: niño", kSp, {"NIÑO"}},
        LineCase{"CyrillicYoUpperCased", "r: ёж\ns: niño", kRu, {"ЁЖ"}},
        LineCase{"NoLineOfTheLanguage", "e: Cat\nf: Chat\nr: Кошка", kIt, {}}),
    [](const auto& param) { return std::string(param.param.name); });

// The files are written from 11 down to 0, so the order of creation cannot pass for the expected
// order either.
TEST_F(LevelContentTest, WordsComeInAssetOrderThenLineOrderAndPairWithPhotos) {
  // Twelve files, so that natural order (2 before 10) differs from plain name order.
  for (int i = 11; i >= 0; --i) {
    std::string n = std::to_string(i);
    // Each file gives two English words. The French line before them and the empty line between
    // them must not add entries.
    WritePlain(2, n + ".txt", "f: mot" + n + "\ne: word" + n + "a\n\ne: word" + n + "b\n");
    // The pictures have no bytes, since this test compares nothing but their names.
    WriteFile(ImageDir(2) / (n + ".png"), "");
  }
  Words expected;
  for (int i = 0; i < 12; ++i) {
    expected.push_back("WORD" + std::to_string(i) + "A");
    expected.push_back("WORD" + std::to_string(i) + "B");
  }
  EXPECT_EQ(Load(2, kEn), expected);

  LevelContent content(E().resources, 2);
  content.LoadImageFromResources();
  // Stops the test on a wrong size, because the loop below indexes twelve entries.
  ASSERT_EQ(content.imageingame.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(content.imageingame[i]->name, std::to_string(i));
  // The level's own picture is the one named "1", not the first of the list, which is "0".
  ASSERT_NE(LevelContent::LevelPicture(E().resources, 2), nullptr);
  EXPECT_EQ(LevelContent::LevelPicture(E().resources, 2)->name, "1");
}

// The loader refuses a word no tile pool holds, the same bound the content
// tool checks, and keeps its place so that words and photos still pair up.
TEST_F(LevelContentTest, AWordLongerThanTheTilePoolHoldsIsRefusedInItsPlace) {
  // The limit itself is still accepted. The message checked below counts 29 characters for one
  // letter more, so this test expects a limit of 28 and must change along with it.
  const std::string longest(static_cast<size_t>(Translation::kMaxWordLength), 'b');
  const std::string others = "\nf: Chat\nr: Кошка\ns: Gato\np: Gato\ng: Katze\ni: Gatto";
  WritePlain(4, "0.txt", "e: Cat" + others);
  WritePlain(4, "1.txt", "e: " + std::string(10000, 'a') + others);
  WritePlain(4, "2.txt", "e: " + longest + others);
  WritePlain(4, "3.txt", "e: " + longest + "c" + others);
  std::string upper = longest;
  for (char& c : upper) c = 'B';
  // A refused word leaves an empty string, so file 2 stays at index 2 instead of moving up to 1.
  EXPECT_EQ(Load(4, kEn), (Words{"CAT", "", upper, ""}));
  EXPECT_TRUE(E().log.ContainsError("Level_4/text/1: a word of 10000 characters"));
  EXPECT_TRUE(E().log.ContainsError("Level_4/text/3: a word of 29 characters"));
  // Cleared so that the last check sees only what the French load logs.
  E().log.Clear();
  EXPECT_EQ(Load(4, kFr), (Words{"CHAT", "CHAT", "CHAT", "CHAT"}));
  EXPECT_FALSE(E().log.ContainsError("LevelContent")) << "only the language with the long word";
}

TEST_F(LevelContentTest, TextIsAppendedToWhatTheListHolds) {
  WritePlain(1, "0.txt", "e: Sun");
  LevelContent content(E().resources, 1);
  // The loader must add behind this entry and not clear the list.
  content.textingame = {u"MOON"};
  content.LoadTextFromREesources(u"e:");
  EXPECT_EQ(ToUtf8(content.textingame), (Words{"MOON", "SUN"}));
}

TEST_F(LevelContentTest, MissingOrEmptyLevelGivesEmptyListsAndNoMessage) {
  fs::create_directories(TextDir(7));
  fs::create_directories(ImageDir(7));
  // Level 7 has empty folders, while levels 8 and -1 have none.
  for (int level : {7, 8, -1}) {
    LevelContent content(E().resources, level);
    content.LoadTextFromREesources(u"e:");
    content.LoadImageFromResources();
    EXPECT_TRUE(content.textingame.empty()) << level;
    EXPECT_TRUE(content.imageingame.empty()) << level;
    EXPECT_EQ(LevelContent::LevelPicture(E().resources, level), nullptr);
  }
  EXPECT_TRUE(E().log.Lines().empty());
}

TEST_F(LevelContentTest, LeadingByteOrderMarkOfTheStoredFileIsDropped) {
  // The mark stands before the scrambled bytes and is not scrambled itself. If it were kept, it
  // would sit in front of "e:" and the first line would lose its key.
  WriteFile(TextDir(0) / "0.txt", "\xEF\xBB\xBF" + Scrambled("e: Cat\nf: Chat"));
  EXPECT_EQ(Load(0, kEn), (Words{"CAT"}));
}

TEST_F(LevelContentTest, InvalidUtf8BecomesOneReplacementPerBadSequence) {
  // Two bad bytes inside the scrambled word: each decodes to U+FFFD, which
  // the unscramble then turns into one (garbage) character.
  std::string stored = Scrambled("e: Ca") + "\xFF\xC0" + Scrambled("t\nf: Chat");
  WriteFile(TextDir(0) / "0.txt", stored);
  Words words = Load(0, kEn);
  ASSERT_EQ(words.size(), 1u);
  std::u16string word = engine::Utf8ToUtf16(words[0]);
  // Computed from the key, so the test holds for another key too. Upper-cased because the loader
  // does that to the whole word.
  char16_t garbage = engine::ToUpper(std::u16string(1, static_cast<char16_t>(0xFFFD ^ settings::kContentScrambleKey)))[0];
  EXPECT_EQ(word, (std::u16string{u'C', u'A', garbage, garbage, u'T'}));
  // The damage stays within its line: the French line after it still reads.
  EXPECT_EQ(Load(0, kFr), (Words{"CHAT"}));
}

TEST_F(LevelContentTest, BinaryAndHugeFilesDoNotStopTheLevel) {
  WritePlain(3, "0.txt", "e: Cat\nf: Chat");
  // A fixed seed gives the same bytes on each run.
  std::mt19937 gen(7);
  std::string binary(1 << 16, '\0');
  for (auto& b : binary) b = static_cast<char>(gen());
  WriteFile(TextDir(3) / "1.txt", binary);
  // One byte more than 16 MiB.
  WriteFile(TextDir(3) / "2.txt", std::string((16u << 20) + 1, 'e'));
  WritePlain(3, "3.txt", "e: Dog\nf: Chien");

  Words words = Load(3, kEn);
  // Random bytes may happen to form a line with the key, so the number of words is not fixed. The
  // first and last word are, because files load in order.
  ASSERT_GE(words.size(), 2u);
  EXPECT_EQ(words.front(), "CAT");
  EXPECT_EQ(words.back(), "DOG");
  // The store refuses the huge file loudly; everything else is quiet.
  EXPECT_TRUE(E().log.ContainsError("2.txt"));
}

}  // namespace
