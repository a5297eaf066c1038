// The content check: each kind of broken content is found and named with its file.
#include <gtest/gtest.h>

#include <functional>

#include "ContentCheck.h"
#include "ContentTestSupport.h"
#include "EngineFixture.h"
#include "FontCoverage.h"

namespace {

namespace fs = std::filesystem;
using content_test::Scrambled;
using content_test::WriteFile;

const std::string kCat = "e: Cat\nf: Chat\nr: Кошка\ns: Gato\np: Gato\ng: Katze\ni: Gatto";
const std::string kIceCream = "en: Ice cream\nfr: Glace\nru: Мороженое\nsp: Helado\npr: Sorvete\nge: Eis\nit: Gelato";

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// A resource tree under construction.
struct Tree {
  fs::path root;
  fs::path Dir(int level, const char* kind) const { return root / ("Level_" + std::to_string(level)) / kind; }
  void Word(int level, const std::string& name, const std::string& plain) { Stored(level, name, Scrambled(plain)); }
  void Stored(int level, const std::string& name, const std::string& bytes) {
    WriteFile(Dir(level, "text") / name, bytes);
  }
  void Photo(int level, const std::string& name) { WriteFile(Dir(level, "image") / name, ""); }
};

// A sound level 0 (two words, photos 0 and 1) and level 3 (one word, photo 1).
class ContentCheckTest : public ::testing::Test {
 protected:
  ContentCheckTest() {
    tree.Word(0, "0.txt", kCat);
    tree.Word(0, "1.txt", kIceCream);
    tree.Photo(0, "0.png");
    tree.Photo(0, "1.png");
    tree.Word(3, "0.txt", kCat);
    tree.Photo(3, "1.jpg");
  }

  testing_support::TempDir dir;
  Tree tree{dir.Path()};
};

TEST_F(ContentCheckTest, SoundContentHasNoFindings) {
  ContentCheck::Result r = ContentCheck::Run(tree.root, nullptr);
  EXPECT_TRUE(r.findings.empty()) << r.findings.front().file << ": " << r.findings.front().message;
  EXPECT_EQ(r.levels, 2);
  EXPECT_EQ(r.wordFiles, 3);
  EXPECT_EQ(r.words, 21);
}

struct BrokenCase {
  const char* name;
  std::function<void(Tree&)> breakIt;
  std::string file;
  std::string message;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenContentTest : public ContentCheckTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, IsFoundInItsFile) {
  GetParam().breakIt(tree);
  ContentCheck::Result r = ContentCheck::Run(tree.root, nullptr);
  bool found = false;
  std::string all;
  for (auto& f : r.findings) {
    all += f.file + ": " + f.message + "\n";
    found = found || (f.file == GetParam().file && f.message.find(GetParam().message) != std::string::npos);
  }
  EXPECT_TRUE(found) << "wanted " << GetParam().file << ": ..." << GetParam().message << "...\ngot:\n" << all;
}

const std::string k28 = "Abcdefghij abcdefghij abcdef";  // 28 characters, spaces counted

INSTANTIATE_TEST_SUITE_P(
    ContentCheck, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"MorePhotosThanWords", [](Tree& tr) { tr.Photo(3, "2.png"); }, "Level_3", "1 word file but 2 photos"},
        BrokenCase{"MoreWordsThanPhotos", [](Tree& tr) { tr.Word(0, "2.txt", kCat); }, "Level_0",
                   "3 word files but 2 photos"},
        BrokenCase{"MissingLanguage", [](Tree& tr) { tr.Word(0, "1.txt", Replace(kIceCream, "ge: Eis\n", "")); },
                   "Level_0/text/1.txt", "no line for German (g: or ge:)"},
        BrokenCase{"LanguageTwice", [](Tree& tr) { tr.Word(0, "1.txt", kIceCream + "\ne: Gelato"); },
                   "Level_0/text/1.txt", "2 lines for English"},
        BrokenCase{"EmptyWord", [](Tree& tr) { tr.Word(3, "0.txt", Replace(kCat, "i: Gatto", "i:  ")); },
                   "Level_3/text/0.txt", "empty word for Italian"},
        BrokenCase{"WordOver28Characters", [](Tree& tr) { tr.Word(3, "0.txt", Replace(kCat, "Gatto", k28 + "x")); },
                   "Level_3/text/0.txt", "has 29 characters; at most 28"},
        BrokenCase{"NoLevelPicture",
                   [](Tree& tr) { fs::rename(tr.Dir(0, "image") / "1.png", tr.Dir(0, "image") / "2.png"); },
                   "Level_0/image/", "no picture named 1"},
        BrokenCase{"PlainWordFile", [](Tree& tr) { tr.Stored(0, "0.txt", kCat); }, "Level_0/text/0.txt",
                   "it is a plain word file"},
        BrokenCase{"OtherKey", [](Tree& tr) { tr.Stored(0, "0.txt", Scrambled(kCat, 0x1234)); }, "Level_0/text/0.txt",
                   "does not unscramble to key lines"},
        BrokenCase{"StrayLine", [](Tree& tr) { tr.Word(0, "0.txt", Replace(kCat, "r: ", "r ")); }, "Level_0/text/0.txt",
                   "line 3 holds no language key"},
        BrokenCase{"InvalidUtf8", [](Tree& tr) { tr.Stored(0, "0.txt", Scrambled(kCat) + "\xC3"); },
                   "Level_0/text/0.txt", "not valid UTF-8"},
        BrokenCase{"FileTheToolNeverScrambles",
                   [](Tree& tr) {
                     tr.Word(3, "notes.md", kCat);
                     tr.Photo(3, "2.png");
                   },
                   "Level_3/text/notes.md", "scrambles only 0.txt to 20.txt"},
        BrokenCase{"EmptyLevel", [](Tree& tr) { fs::create_directories(tr.Dir(7, "text")); }, "Level_7/text/",
                   "no word files"},
        BrokenCase{"LeadingZeroFolder", [](Tree& tr) { fs::create_directories(tr.root / "Level_05" / "text"); },
                   "Level_05", "the game never loads this folder"},
        BrokenCase{"HugeFile", [](Tree& tr) { tr.Stored(3, "0.txt", std::string((16u << 20) + 1, 'x')); },
                   "Level_3/text/", "too large"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ContentCheckTest, WordOfExactly28CharactersIsFine) {
  tree.Word(3, "0.txt", Replace(kCat, "Gatto", k28));
  EXPECT_TRUE(ContentCheck::Run(tree.root, nullptr).findings.empty());
}

TEST_F(ContentCheckTest, NoLevelFoldersIsAFinding) {
  testing_support::TempDir empty;
  auto r = ContentCheck::Run(empty.Path(), nullptr);
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].file, ".");
}

#ifdef PW_TEST_FONT
TEST_F(ContentCheckTest, CharacterTheFontCannotShowIsFound) {
  std::string error;
  auto font = FontCoverage::Open(PW_TEST_FONT, &error);
  ASSERT_TRUE(font) << error;
  EXPECT_TRUE(ContentCheck::Run(tree.root, font.get()).findings.empty());

  // The font has Latin, Cyrillic and ẞ, but no CJK ideograph.
  tree.Word(3, "0.txt", Replace(Replace(kCat, "Katze", "straße"), "Gatto", "Gatto 猫"));
  auto r = ContentCheck::Run(tree.root, font.get());
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].file, "Level_3/text/0.txt");
  EXPECT_EQ(r.findings[0].message, "the font cannot show U+732B of the Italian word \"GATTO 猫\"");
}
#endif

TEST(FontCoverage, FileThatIsNoFontIsRefused) {
  testing_support::TempDir folder;
  WriteFile(folder.Path() / "font.ttf", "not a font");
  std::string error;
  EXPECT_EQ(FontCoverage::Open((folder.Path() / "font.ttf").string(), &error), nullptr);
  EXPECT_NE(error.find("not a font"), std::string::npos);
}

}  // namespace
