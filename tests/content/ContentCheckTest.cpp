// The content check: each kind of broken content is found and named with its file.
#include <gtest/gtest.h>

#include <functional>

#include "ContentCheck.h"
#include "ContentTestSupport.h"
#include "EngineFixture.h"
#include "FontCoverage.h"
#include "PictureBytes.h"

namespace {

namespace fs = std::filesystem;
using content_test::Png;
using content_test::Scrambled;
using content_test::WriteFile;

// Writes a small resource tree to a temporary folder, damages it in one way and expects the
// content check to name the right file and problem. The fixture lays down a sound tree for each
// test, and the tree's helpers write scrambled words, raw bytes, pictures or a manifest over it.
// The table of broken cases holds one change each, with the file and message it should lead to.
// Other tests hold the limits that must still pass, and only the font tests hand the check a font.
const std::string kCat = "e: Cat\nf: Chat\nr: Кошка\ns: Gato\np: Gato\ng: Katze\ni: Gatto";
// Uses the two-letter keys where the other text uses one letter, so a sound tree covers both
// spellings. Each text has one line for each of the seven languages.
const std::string kIceCream = "en: Ice cream\nfr: Glace\nru: Мороженое\nsp: Helado\npr: Sorvete\nge: Eis\nit: Gelato";

// Changes the first match only. In the cat text "Gato" stands for both Spanish and Portuguese, so
// replacing it alters just the Spanish line. When nothing matches, the text comes back unchanged,
// and a broken case built on it would fail for lack of a finding.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

// A resource tree under construction.
struct Tree {
  fs::path root;
  // Builds the path only, for example Level_1/text for level 1 and "text"; nothing is created
  // here.
  fs::path Dir(int level, const char* kind) const { return root / ("Level_" + std::to_string(level)) / kind; }
  void Word(int level, const std::string& name, const std::string& plain) { Stored(level, name, Scrambled(plain)); }
  // Writes the bytes as given, without scrambling, which is how a plain, damaged or wrongly keyed
  // word file gets into the tree.
  void Stored(int level, const std::string& name, const std::string& bytes) {
    WriteFile(Dir(level, "text") / name, bytes);
  }
  // A sound picture of the kind the name says.
  void Photo(int level, const std::string& name) {
    const std::string ext = fs::path(name).extension().string();
    // Extensions other than .jpg and .bmp get PNG bytes.
    Picture(level, name, ext == ".jpg" ? content_test::Jpeg(8, 8) : ext == ".bmp" ? content_test::Bmp(8, 8) : Png(8, 8));
  }
  // Does not compare name and bytes, so a picture can be stored under the wrong extension.
  void Picture(int level, const std::string& name, const std::string& bytes) {
    WriteFile(Dir(level, "image") / name, bytes);
  }
  // Level 1's picture as a BMP of these bytes.
  void Bmp(const std::string& bytes) {
    // The JPEG goes first, or level 1 would have two photos for its one word and bring a finding
    // of its own.
    fs::remove(Dir(1, "image") / "1.jpg");
    Picture(1, "1.bmp", bytes);
  }
  // The sound tree has no manifest, and that alone is no finding; a case that writes one is
  // testing its contents.
  void Manifest(const std::string& json) { WriteFile(root / "pack.json", json); }
};

// A sound level 0 (two words, photos 0 and 1) and level 1 (one word, photo 1).
class ContentCheckTest : public ::testing::Test {
 protected:
  // Each level has as many photos as word files, and each has a picture named 1, since the check
  // asks for both. That is why the single photo of level 1 is 1.jpg and not 0.jpg.
  ContentCheckTest() {
    tree.Word(0, "0.txt", kCat);
    tree.Word(0, "1.txt", kIceCream);
    tree.Photo(0, "0.png");
    tree.Photo(0, "1.png");
    tree.Word(1, "0.txt", kCat);
    tree.Photo(1, "1.jpg");
  }

  // Has to stay above the tree: members are initialised in the order they are declared, and the
  // tree takes its root from this folder's path.
  testing_support::TempDir dir;
  Tree tree{dir.Path()};
};

TEST_F(ContentCheckTest, SoundContentHasNoFindings) {
  ContentCheck::Result r = ContentCheck::Run(tree.root, nullptr);
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(r.findings.empty()) << r.findings.front().file << ": " << r.findings.front().message;
  EXPECT_EQ(r.levels, 2);
  EXPECT_EQ(r.wordFiles, 3);
  // Three word files with seven languages each make 21 words.
  EXPECT_EQ(r.words, 21);
}

// One way to damage the sound tree and the finding it must produce.
struct BrokenCase {
  const char* name;
  std::function<void(Tree&)> breakIt;
  // Path from the tree's root with forward slashes, compared in full; for a whole level it is just
  // the folder name.
  std::string file;
  // A part of the expected message, so the wording around it may vary.
  std::string message;
};

// googletest finds this function by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenContentTest : public ContentCheckTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenContentTest, IsFoundInItsFile) {
  // Proves the tree is sound before the change, so a finding afterwards can only come from it.
  ASSERT_TRUE(ContentCheck::Run(tree.root, nullptr).findings.empty());
  GetParam().breakIt(tree);
  ContentCheck::Result r = ContentCheck::Run(tree.root, nullptr);
  // One change may cause several findings, so the test looks for the wanted one among them and
  // keeps the whole list for the failure message.
  bool found = false;
  std::string all;
  for (auto& f : r.findings) {
    all += f.file + ": " + f.message + "\n";
    // File and message have to match in the same finding; a right message on another file does not
    // count.
    found = found || (f.file == GetParam().file && f.message.find(GetParam().message) != std::string::npos);
  }
  EXPECT_TRUE(found) << "wanted " << GetParam().file << ": ..." << GetParam().message << "...\ngot:\n" << all;
}

const std::string k28 = "Abcdefghij abcdefghij abcdef";  // 28 characters, spaces counted

// Each case runs as a test of its own on a freshly written tree, so the changes never add up, and
// the last argument names the test after the case.
INSTANTIATE_TEST_SUITE_P(
    ContentCheck, BrokenContentTest,
    ::testing::Values(
        BrokenCase{"MorePhotosThanWords", [](Tree& tr) { tr.Photo(1, "2.png"); }, "Level_1", "1 word file but 2 photos"},
        BrokenCase{"MoreWordsThanPhotos", [](Tree& tr) { tr.Word(0, "2.txt", kCat); }, "Level_0",
                   "3 word files but 2 photos"},
        BrokenCase{"MissingLanguage", [](Tree& tr) { tr.Word(0, "1.txt", Replace(kIceCream, "ge: Eis\n", "")); },
                   "Level_0/text/1.txt", "no line for German (g: or ge:)"},
        BrokenCase{"LanguageTwice", [](Tree& tr) { tr.Word(0, "1.txt", kIceCream + "\ne: Gelato"); },
                   "Level_0/text/1.txt", "2 lines for English"},
        BrokenCase{"EmptyWord", [](Tree& tr) { tr.Word(1, "0.txt", Replace(kCat, "i: Gatto", "i:  ")); },
                   "Level_1/text/0.txt", "empty word for Italian"},
        BrokenCase{"WordOver28Characters", [](Tree& tr) { tr.Word(1, "0.txt", Replace(kCat, "Gatto", k28 + "x")); },
                   "Level_1/text/0.txt", "has 29 characters; at most 28"},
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
                     // The stray file counts as a second word file, so a second photo is added to
                     // keep the two numbers equal and leave the file's name as the problem.
                     tr.Word(1, "notes.md", kCat);
                     tr.Photo(1, "2.png");
                   },
                   "Level_1/text/notes.md", "scrambles only 0.txt to 20.txt"},
        BrokenCase{"EmptyLevel", [](Tree& tr) { fs::create_directories(tr.Dir(7, "text")); }, "Level_7/text/",
                   "no word files"},
        BrokenCase{"LeadingZeroFolder", [](Tree& tr) { fs::create_directories(tr.root / "Level_05" / "text"); },
                   "Level_05", "the game never loads this folder"},
        BrokenCase{"HugeFile", [](Tree& tr) { tr.Stored(1, "0.txt", std::string((16u << 20) + 1, 'x')); },
                   "Level_1/text/", "too large"},
        // Levels are counted up to the first hole, so the ones after it are never reached.
        BrokenCase{"MissingLevelInTheMiddle",
                   [](Tree& tr) {
                     // Level 3 is complete in itself, and only the missing folder before it is at
                     // fault. Levels 0 and 1 are there, so the count stops at 2.
                     tr.Word(3, "0.txt", kCat);
                     tr.Photo(3, "1.png");
                   },
                   "Level_2", "is missing: the game stops at 2 levels and never reaches Level_3"},
        BrokenCase{"LevelWithoutWordsInTheMiddle",
                   [](Tree& tr) {
                     // Here the folder exists but has a photo and no words, which stops the count
                     // just as a missing folder does.
                     tr.Photo(2, "1.png");
                     tr.Word(3, "0.txt", kCat);
                     tr.Photo(3, "1.png");
                   },
                   "Level_2", "has no word files: the game stops at 2 levels and never reaches Level_3"},
        // Letters the tiles cannot show as one upper-case letter each.
        BrokenCase{"CombiningMark", [](Tree& tr) { tr.Word(1, "0.txt", Replace(kCat, "Chat", "Cha\u0302t")); },
                   "Level_1/text/0.txt", "the combining mark U+0302 of the French word \"CHA\u0302T\""},
        BrokenCase{"LetterWhoseCapitalIsTwoLetters",
                   [](Tree& tr) { tr.Word(1, "0.txt", Replace(kCat, "Gatto", "\u0149ame")); }, "Level_1/text/0.txt",
                   "the letter \u0149 (U+0149) of the Italian word \"\u0149AME\" has no single capital"},
        BrokenCase{"Ligature", [](Tree& tr) { tr.Word(1, "0.txt", Replace(kCat, "Gato", "E\uFB03e")); },
                   "Level_1/text/0.txt", "the letter \uFB03 (U+FB03) of the Spanish word \"E\uFB03E\" has no single capital"},
        // Characters that are no tile of their own, or a tile that shows nothing.
        BrokenCase{"Emoji", [](Tree& tr) { tr.Word(1, "0.txt", Replace(kCat, "Katze", "Katze\U0001F408")); },
                   "Level_1/text/0.txt", "the character U+1F408 of the German word"},
        BrokenCase{"ZeroWidthJoiner", [](Tree& tr) { tr.Word(1, "0.txt", Replace(kCat, "Gatto", "Gat\u200Dto")); },
                   "Level_1/text/0.txt", "the format or control character U+200D of the Italian word"},
        BrokenCase{"Tab", [](Tree& tr) { tr.Word(1, "0.txt", Replace(kCat, "Gatto", "Gat\tto")); },
                   "Level_1/text/0.txt", "the format or control character U+0009 of the Italian word"},
        BrokenCase{"NoBreakSpace", [](Tree& tr) { tr.Word(0, "1.txt", Replace(kIceCream, "Ice cream", "Ice\u00A0cream")); },
                   "Level_0/text/1.txt", "the space U+00A0 of the English word"},
        // Pictures the game cannot show, or that would cost it hundreds of megabytes.
        BrokenCase{"ZeroSizePhoto", [](Tree& tr) { tr.Picture(0, "0.png", ""); }, "Level_0/image/0.png",
                   "an empty file"},
        BrokenCase{"GarbagePhoto", [](Tree& tr) { tr.Picture(0, "0.png", "<html>not found</html>"); },
                   "Level_0/image/0.png", "not a picture"},
        BrokenCase{"TruncatedPng",
                   [](Tree& tr) {
                     // A PNG ends with a 12-byte end chunk, after the 4-byte checksum of the pixel
                     // data before it. Cutting 20 bytes removes those 16 and 4 bytes of pixel
                     // data.
                     std::string png = Png(64, 64);
                     tr.Picture(0, "1.png", png.substr(0, png.size() - 20));  // into the pixel data
                   },
                   "Level_0/image/1.png", "a truncated PNG"},
        BrokenCase{"PngWithBadCrc", [](Tree& tr) { tr.Picture(0, "1.png", content_test::WithBadIdatCrc(Png(8, 8))); },
                   "Level_0/image/1.png", "a damaged PNG: IDAT: CRC error"},
        BrokenCase{"JpegNamedPng", [](Tree& tr) { tr.Picture(0, "0.png", content_test::Jpeg(8, 8)); },
                   "Level_0/image/0.png", "a JPEG picture named .png"},
        BrokenCase{"PngNamedJpg", [](Tree& tr) { tr.Picture(1, "1.jpg", Png(8, 8)); }, "Level_1/image/1.jpg",
                   "a PNG picture named .jpg"},
        BrokenCase{"TruncatedJpeg",
                   [](Tree& tr) {
                     // The start of the file stays whole, so it is still recognised as a JPEG with
                     // a readable size; the cut takes at least the end marker.
                     std::string jpeg = content_test::Jpeg(64, 64);
                     tr.Picture(1, "1.jpg", jpeg.substr(0, jpeg.size() - 40));
                   },
                   "Level_1/image/1.jpg", "a damaged JPEG"},
        BrokenCase{"TruncatedBmp",
                   [](Tree& tr) {
                     // Done by hand as in Bmp(), because the single photo of level 1 must be
                     // replaced, not joined by another.
                     fs::remove(tr.Dir(1, "image") / "1.jpg");
                     tr.Picture(1, "1.bmp", content_test::Bmp(8, 8).substr(0, 100));
                   },
                   "Level_1/image/1.bmp", "a truncated BMP"},
        // BMPs the game's decoder refuses although their headers and sizes are sound.
        BrokenCase{"BmpOfNoBitsPerPixel", [](Tree& tr) { tr.Bmp(content_test::BmpOf(8, 8, 0, 0)); },
                   "Level_1/image/1.bmp", "the game cannot decode it"},
        BrokenCase{"BmpOf7BitsPerPixel", [](Tree& tr) { tr.Bmp(content_test::BmpOf(8, 8, 7, 0)); },
                   "Level_1/image/1.bmp", "the game cannot decode it"},
        BrokenCase{"BmpWithBrokenRle",
                   [](Tree& tr) {
                     // Eight bytes make four pairs, each saying two pixels of colour 2. That fills
                     // 8 of the 64 pixels, and the data then stops.
                     const std::string runs(8, '\x02');  // runs of two, never the end-of-picture mark
                     tr.Bmp(content_test::BmpOf(8, 8, 8, 1, &runs));
                   },
                   "Level_1/image/1.bmp", "the game cannot decode it"},
        // A header alone claims the size: the check must refuse it before decoding anything.
        BrokenCase{"HugePngHeader", [](Tree& tr) { tr.Picture(0, "1.png", content_test::PngHeaderOnly(20000, 20000)); },
                   "Level_0/image/1.png", "20000 x 20000 pixels; the game refuses pictures over 4096 pixels on a side"},
        BrokenCase{"PngOneOverTheBound", [](Tree& tr) { tr.Picture(0, "1.png", Png(4097, 2)); }, "Level_0/image/1.png",
                   "4097 x 2 pixels"},
        BrokenCase{"JpegOneOverTheBound", [](Tree& tr) { tr.Picture(1, "1.jpg", content_test::Jpeg(8, 4097)); },
                   "Level_1/image/1.jpg", "8 x 4097 pixels"},
        BrokenCase{"BmpOneOverTheBound",
                   [](Tree& tr) {
                     // At 4097 by 1 the picture is one pixel over the bound on one side and tiny
                     // in total, so the side is what gets it refused.
                     fs::remove(tr.Dir(1, "image") / "1.jpg");
                     tr.Picture(1, "1.bmp", content_test::Bmp(4097, 1));
                   },
                   "Level_1/image/1.bmp", "4097 x 1 pixels"},
        // The menus read the level count from the manifest.
        BrokenCase{"GarbageManifest", [](Tree& tr) { tr.Manifest("{\"levels\": 2,"); }, "pack.json", "not valid JSON"},
        BrokenCase{"ManifestThatIsNoObject", [](Tree& tr) { tr.Manifest("[2, 2]"); }, "pack.json", "not a JSON object"},
        BrokenCase{"ManifestWithoutWordCount", [](Tree& tr) { tr.Manifest("{\"levels\": 2}"); }, "pack.json",
                   "no \"wordsPerLevel\""},
        BrokenCase{"ManifestCountAsText", [](Tree& tr) { tr.Manifest("{\"levels\": \"2\", \"wordsPerLevel\": 2}"); },
                   "pack.json", "\"levels\" is \"2\"; it must be a positive whole number"},
        BrokenCase{"ManifestWithMoreLevels", [](Tree& tr) { tr.Manifest("{\"levels\": 3, \"wordsPerLevel\": 2}"); },
                   "pack.json", "names 3 levels but the game finds 2"},
        BrokenCase{"ManifestWithOtherWordCount",
                   [](Tree& tr) { tr.Manifest("{\"levels\": 2, \"wordsPerLevel\": 2}"); }, "pack.json",
                   "names 2 words per level but Level_1 has 1"}),
    [](const auto& param) { return std::string(param.param.name); });

// The other side of the limit tested above, where one more character is reported as 29.
TEST_F(ContentCheckTest, WordOfExactly28CharactersIsFine) {
  tree.Word(1, "0.txt", Replace(kCat, "Gatto", k28));
  EXPECT_TRUE(ContentCheck::Run(tree.root, nullptr).findings.empty());
}

// Joins the findings into one text for failure messages; no findings give an empty text.
std::string AllFindings(const ContentCheck::Result& r) {
  std::string all;
  for (auto& f : r.findings) all += f.file + ": " + f.message + "\n";
  return all;
}

// Precomposed letters, ß (German keeps it in capitals), ẞ and Ё are single tiles.
TEST_F(ContentCheckTest, LettersWithOneCapitalAreFine) {
  // Swaps three words one inside the other, each in a different language. The ê of Crêpe is a
  // single code point, unlike the letter followed by U+0302 in the combining mark case, which is
  // refused.
  tree.Word(1, "0.txt", Replace(Replace(Replace(kCat, "Katze", "Straße ẞ"), "Кошка", "Ёжик"), "Chat", "Crêpe"));
  auto r = ContentCheck::Run(tree.root, nullptr);
  EXPECT_TRUE(r.findings.empty()) << AllFindings(r);
}

// Pictures at the bound, in each format, and a sound manifest.
TEST_F(ContentCheckTest, PicturesAtTheBoundAndASoundManifestAreFine) {
  // 4096 is the largest side allowed. The other side is kept at one or two pixels, so the pictures
  // stay small to write and decode.
  tree.Picture(0, "0.png", Png(4096, 2));
  tree.Picture(1, "1.jpg", content_test::Jpeg(2, 4096));
  // Level 1 gets a second word and, below, a second photo. Without them the manifest's two words
  // per level would be wrong for it and its counts would differ.
  tree.Word(1, "1.txt", kIceCream);
  tree.Picture(1, "0.bmp", content_test::Bmp(4096, 1));
  tree.Manifest("{\"levels\": 2, \"wordsPerLevel\": 2}");
  auto r = ContentCheck::Run(tree.root, nullptr);
  EXPECT_TRUE(r.findings.empty()) << AllFindings(r);
}

TEST_F(ContentCheckTest, NoLevelFoldersIsAFinding) {
  testing_support::TempDir empty;
  auto r = ContentCheck::Run(empty.Path(), nullptr);
  ASSERT_EQ(r.findings.size(), 1u);
  // With no level to name, the finding is placed on the root folder itself.
  EXPECT_EQ(r.findings[0].file, ".");
}

#ifdef PW_TEST_FONT
TEST_F(ContentCheckTest, CharacterTheFontCannotShowIsFound) {
  std::string error;
  auto font = FontCoverage::Open(PW_TEST_FONT, &error);
  ASSERT_TRUE(font) << error;
  // The font covers the sound tree, so the finding further down must come from the changed words.
  EXPECT_TRUE(ContentCheck::Run(tree.root, font.get()).findings.empty());

  // The font has Latin, Cyrillic and ẞ, but no CJK ideograph.
  tree.Word(1, "0.txt", Replace(Replace(kCat, "Katze", "straße"), "Gatto", "Gatto 猫"));
  auto r = ContentCheck::Run(tree.root, font.get());
  // Exactly one finding: the German ß passes, and only the ideograph is reported.
  ASSERT_EQ(r.findings.size(), 1u);
  EXPECT_EQ(r.findings[0].file, "Level_1/text/0.txt");
  // The word is quoted in capitals, the form in which the tiles show it.
  EXPECT_EQ(r.findings[0].message, "the font cannot show U+732B of the Italian word \"GATTO 猫\"");
}
#endif

// The page's fonts are cut to what the game shows: every word of the shipped
// pack, in every language, is still in both cuts, and a letter of an alphabet
// the game does not speak is not (so the cut is a cut, and the check sees it).
TEST(WebFonts, HoldEveryWordOfThePackAndNoOtherAlphabet) {
  // Both cuts are checked, since a character could be missing from one and present in the other.
  for (const char* name : {"DejaVuSans.woff2", "DejaVuSans-Bold.woff2"}) {
    // Adds the font's name to each failure inside the loop.
    SCOPED_TRACE(name);
    std::string error;
    auto font = FontCoverage::Open(std::string(PW_WEB_FONTS) + "/" + name, &error);
    ASSERT_TRUE(font) << error;
    const ContentCheck::Result pack = ContentCheck::Run(PW_PACK_DIR, font.get());
    // Without words there would be no findings to look through, and the loop below would pass on
    // an empty or misplaced pack.
    EXPECT_GT(pack.words, 0);
    for (const ContentCheck::Finding& f : pack.findings) {
      // Looks only for glyph findings; any other finding about the pack does not fail this test.
      EXPECT_EQ(f.message.find("the font cannot show"), std::string::npos) << f.file << ": " << f.message;
    }
    // A Greek, a Hebrew and a Thai letter. The cast prints the code point as a number when a check
    // fails.
    for (char32_t letter : {U'Ω', U'ש', U'ก'}) EXPECT_FALSE(font->HasGlyph(letter)) << static_cast<int>(letter);
    // Besides letters, the cuts must hold the arrow, triangle and cross signs, which no word of
    // the pack would bring to light.
    for (char32_t letter : {U'ẞ', U'Ё', U'œ', U'ñ', U'←', U'▶', U'✕'}) EXPECT_TRUE(font->HasGlyph(letter)) << static_cast<int>(letter);
  }
}

// A file that cannot be read as a font gives a null result and a reason in the error text, and
// both are checked.
TEST(FontCoverage, FileThatIsNoFontIsRefused) {
  testing_support::TempDir folder;
  WriteFile(folder.Path() / "font.ttf", "not a font");
  std::string error;
  EXPECT_EQ(FontCoverage::Open((folder.Path() / "font.ttf").string(), &error), nullptr);
  EXPECT_NE(error.find("not a font"), std::string::npos);
}

}  // namespace
