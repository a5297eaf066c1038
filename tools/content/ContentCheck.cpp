// Validation of shipped level content: counts, languages, words, letters, font, pictures, the pack
// manifest, scramble.
#include "ContentCheck.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <engine/Log.h>
#include <engine/Resources.h>
#include <engine/Unicode.h>

#include "FontCoverage.h"
#include "PictureCheck.h"
#include "state/Translation.h"
#include "content/LevelContent.h"
#include "content/StartOperation.h"
#include "content/WordFile.h"

namespace fs = std::filesystem;

namespace {

// The resource store skips text assets above this size.
constexpr std::uintmax_t kMaxTextAsset = 16u << 20;

// The index is the language number that also selects Translation::langKey and langKey2, so the
// order must match theirs.
const char* const kLanguageNames[Translation::kLanguageCount] = {"English", "French",  "Russian", "Spanish",
                                                         "Portuguese", "German", "Italian"};

std::string LanguageLabel(int i) {
  return std::string(kLanguageNames[i]) + " (" + engine::Utf16ToUtf8(Translation::langKey[i]) + " or " +
         engine::Utf16ToUtf8(Translation::langKey2[i]) + ")";
}

// Pads to at least four hex digits: ß gives U+00DF, while a character above U+FFFF gets five or
// six.
std::string CodePointName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// "Level_" + a number the game can ask for: decimal without leading zeros.
bool ParseLevelFolder(const std::string& name, int* level) {
  const std::string prefix = "Level_";
  if (name.rfind(prefix, 0) != 0) return false;
  std::string digits = name.substr(prefix.size());
  // Nine digits reach at most 999999999, which fits an int, so the stoi below cannot overflow and
  // throw.
  if (digits.empty() || digits.size() > 9) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  // Level_0 passes but Level_07 does not: the game builds folder names from the number and would
  // ask for Level_7.
  if (digits.size() > 1 && digits[0] == '0') return false;
  *level = std::stoi(digits);
  return true;
}

// The name the content tool looks at: 0.txt to 20.txt.
bool IsToolFileName(const std::string& name) {
  for (int m = 0; m < StartOperation::kFilesPerLevel; ++m) {
    // Comparing with the generated name rules out variants such as 00.txt or 1.TXT.
    if (name == std::to_string(m) + ".txt") return true;
  }
  return false;
}

// The text assets of a folder as the resource store lists them.
std::vector<fs::path> TextFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    // An error code of its own, so that one entry that cannot be examined is skipped and does not
    // end the loop through `ec`.
    std::error_code fec;
    if (it->is_regular_file(fec) && engine::Resources::IsTextFile(it->path())) out.push_back(it->path());
  }
  // Directory order is arbitrary; sorting keeps the findings in the same order on each run. Files
  // that share a stem are told apart by their full names.
  std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
    std::string sa = a.stem().string(), sb = b.stem().string();
    if (sa != sb) return engine::NaturalLess(sa, sb);
    return a.filename().string() < b.filename().string();
  });
  return out;
}

// Collects findings for one resource folder. Run checks each level by itself, then the numbering
// as a whole, then the manifest against the level count that the numbering gave. Problems become
// findings and the check goes on, so one run reports as much as it can. The object serves a single
// Run, which moves the result out.
class Checker {
 public:
  Checker(const fs::path& r, const FontCoverage* f, std::uint16_t k) : root(r), font(f), key(k), resources(r, log) {
    // CheckLevel reads the resource store's error lines back from this log, so they have to be
    // kept.
    log.SetCapture(true);
  }

  ContentCheck::Result Run() {
    std::vector<int> levels;
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code dec;
      if (!it->is_directory(dec)) continue;
      std::string name = it->path().filename().string();
      int level = 0;
      if (ParseLevelFolder(name, &level)) {
        // Only the number is kept; the folder name is built from it again later, which works
        // because ParseLevelFolder accepts just one spelling for each number.
        levels.push_back(level);
      } else if (name.rfind("Level_", 0) == 0) {
        // Folders that merely start like a level are reported, since their content would silently
        // be left out; other folders are ignored.
        Add(name, "the game never loads this folder: a level folder is Level_ and the level number, without leading zeros");
      }
    }
    // The loop also ends when listing fails, so the levels found up to then are still checked.
    if (ec) Add(".", "cannot list the resource folder: " + ec.message());
    // CheckGap searches this list with binary_search, which needs it sorted.
    std::sort(levels.begin(), levels.end());
    if (levels.empty()) Add(".", "no level folders (Level_0, Level_1, ...)");
    for (int level : levels) CheckLevel(level);
    const int reachable = CheckGap(levels);
    CheckManifest(reachable);
    result.levels = static_cast<int>(levels.size());
    // `result` is a member, so it would be copied without the explicit move.
    return std::move(result);
  }

 private:
  void Add(std::string file, std::string message) { result.findings.push_back({std::move(file), std::move(message)}); }

  // The game counts levels from 0 up to the first one without word files, so
  // a hole in the numbering hides every level after it. Returns that count.
  int CheckGap(const std::vector<int>& levels) {
    int reachable = 0;
    // Both conditions count: a folder that exists but holds no text assets ends the run of levels
    // just as a missing one does. With folders 0, 1, 3 and 4, all with words, this stops at 2.
    while (std::binary_search(levels.begin(), levels.end(), reachable) &&
           resources.HasTextAssets(LevelContent::TextFolder(reachable))) {
      ++reachable;
    }
    std::string hidden;
    int hiddenCount = 0;
    for (int level : levels) {
      // Level number `reachable` is the hole itself and is named by the finding below; only higher
      // levels are hidden by it. For folders 0, 1, 3 and 4 these are Level_3 and Level_4.
      if (level <= reachable) continue;
      ++hiddenCount;
      // Three names at most keep the message short: with seven hidden levels it lists three and
      // adds "and 4 more".
      if (hiddenCount <= 3) hidden += (hidden.empty() ? "Level_" : ", Level_") + std::to_string(level);
    }
    if (hiddenCount > 3) hidden += " and " + std::to_string(hiddenCount - 3) + " more";
    // Without higher levels the stop is simply the end of the pack, not a hole. A last folder
    // without word files is reported by CheckLevel instead.
    if (hiddenCount > 0) {
      const bool exists = std::binary_search(levels.begin(), levels.end(), reachable);
      Add("Level_" + std::to_string(reachable),
          std::string(exists ? "has no word files" : "is missing") + ": the game stops at " +
              std::to_string(reachable) + (reachable == 1 ? " level" : " levels") + " and never reaches " + hidden);
    }
    return reachable;
  }

  // pack.json tells the menus how many levels and words there are; when it is
  // there it must be readable and agree with the folders.
  void CheckManifest(int reachable) {
    const fs::path file = root / "pack.json";
    std::error_code ec;
    // The manifest is optional, so its absence is no finding.
    if (!fs::exists(file, ec)) return;
    const std::string name = "pack.json";
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxTextAsset) {
      Add(name, ec ? "cannot be read: " + ec.message() : "too large for a pack manifest");
      return;
    }
    std::ifstream in(file, std::ios::binary);
    nlohmann::json manifest = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    // With exceptions turned off, a syntax error comes back as a discarded value.
    if (manifest.is_discarded()) {
      Add(name, "not valid JSON");
      return;
    }
    if (!manifest.is_object()) {
      Add(name, "not a JSON object with \"levels\" and \"wordsPerLevel\"");
      return;
    }
    // Returns the field's value, or 0 after adding a finding, so the callers below skip
    // comparisons with a field already reported. A value such as 5.0 or "5" is refused because it
    // is not a JSON integer, and the upper bound keeps the cast to int within range.
    auto positive = [&](const char* field) -> int {
      auto it = manifest.find(field);
      if (it == manifest.end()) {
        Add(name, std::string("no \"") + field + "\"");
      } else if (!it->is_number_integer() || it->get<long long>() <= 0 || it->get<long long>() > 1000000) {
        Add(name, std::string("\"") + field + "\" is " + it->dump() + "; it must be a positive whole number");
      } else {
        return static_cast<int>(it->get<long long>());
      }
      return 0;
    };
    const int levels = positive("levels");
    const int words = positive("wordsPerLevel");
    // Compared with the reachable count, not the number of folders: with folders 0, 1 and 3 the
    // manifest has to say 2.
    if (levels > 0 && levels != reachable) {
      Add(name, "names " + std::to_string(levels) + " levels but the game finds " + std::to_string(reachable) +
                    " (Level_0 to the first missing one)");
    }
    if (words <= 0) return;
    // Only levels the game can reach are compared; those behind a hole already have their finding
    // from CheckGap.
    for (int level = 0; level < reachable; ++level) {
      const size_t found = resources.LoadAllText(LevelContent::TextFolder(level)).size();
      if (found != static_cast<size_t>(words)) {
        Add(name, "names " + std::to_string(words) + " words per level but Level_" + std::to_string(level) + " has " +
                      std::to_string(found));
      }
    }
  }

  void CheckLevel(int level) {
    const std::string name = "Level_" + std::to_string(level);
    const std::string textFolder = LevelContent::TextFolder(level);
    // The log is shared by all levels; without clearing it, the complaints of earlier levels would
    // be reported again under this one.
    log.Clear();
    // Both folders are loaded before the log is read, because loading is what makes the store
    // complain.
    size_t words = resources.LoadAllText(textFolder).size();
    size_t photos = resources.LoadAllPictures(LevelContent::ImageFolder(level)).size();
    // The store's own complaints (a file it skips, a folder it cannot list).
    for (const std::string& line : log.Texts(engine::LogLevel::Error)) Add(textFolder, line);

    if (words == 0) Add(textFolder, "no word files");
    // Words and photos are paired by position, so one file too many or too few shifts the pairs
    // that follow it.
    if (words != photos) {
      Add(name, std::to_string(words) + (words == 1 ? " word file but " : " word files but ") + std::to_string(photos) +
                    (photos == 1 ? " photo" : " photos") + "; word file i is the answer of photo i");
    }
    if (!LevelContent::LevelPicture(resources, level)) {
      Add(LevelContent::ImageFolder(level), "no picture named 1 (the level's picture in the level select)");
    }
    // Goes through the files on disk rather than the store's loaded assets, because the checks
    // need the raw bytes and the file names.
    for (const fs::path& file : TextFiles(root / name / "text")) CheckWordFile(textFolder + file.filename().string(), file);
    for (const engine::PictureRef& photo : resources.LoadAllPictures(LevelContent::ImageFolder(level))) {
      PictureCheckResult picture = CheckPicture(photo->file);
      if (!picture.problem.empty()) {
        Add(LevelContent::ImageFolder(level) + photo->file.filename().string(), picture.problem);
      }
    }
  }

  // Checks one word file from the outside in: name, size, encoding, scrambling, key lines, and
  // then the words of each language. Steps that make the later ones meaningless return early; the
  // others add their finding and go on.
  void CheckWordFile(const std::string& rel, const fs::path& file) {
    ++result.wordFiles;
    const std::string fileName = file.filename().string();
    if (!IsToolFileName(fileName)) {
      Add(rel, "the content tool scrambles only 0.txt to 20.txt, yet the game loads this file as a word file");
    }
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxTextAsset) return;  // the store's complaint is already in
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    // An empty file gets past this test: copying nothing marks `buf` as failed, not `in`. It is
    // then reported below for having no key lines.
    if (!in) {
      Add(rel, "cannot be read");
      return;
    }
    const std::string bytes = std::move(buf).str();
    // Bad UTF-8 does not end the check, since the rest of the file may still hold readable lines.
    if (!WordFile::IsValidUtf8(bytes)) Add(rel, "not valid UTF-8: the game reads U+FFFD for each bad sequence");

    const std::u16string plain = LevelContent::PlainText(bytes, key);
    const WordFile::LineCounts lines = WordFile::CountLines(plain);
    if (lines.keyLines == 0) {
      // The raw bytes are read once more without unscrambling. If key lines appear now, the file
      // was never scrambled; if not, the key is wrong or the content is something else. The two
      // cases need different remedies, hence two messages.
      if (WordFile::CountLines(WordFile::Decode(bytes)).keyLines > 0) {
        Add(rel, "does not unscramble to key lines: it is a plain word file (run photowords-content scramble)");
      } else {
        Add(rel, "does not unscramble to key lines (scrambled with another key, or not a word file)");
      }
      return;
    }
    // Line numbers count from 1 here, as 0 stands for no stray line.
    if (lines.firstStrayLine != 0) {
      Add(rel, "line " + std::to_string(lines.firstStrayLine) + " holds no language key");
    }
    for (int i = 0; i < Translation::kLanguageCount; ++i) {
      // Either of a language's two keys counts, so one line under each key gives two words and is
      // reported as a duplicate.
      std::vector<std::u16string> found = WordFile::Words(plain, Translation::langKey[i], Translation::langKey2[i]);
      if (found.empty()) {
        Add(rel, "no line for " + LanguageLabel(i));
      } else if (found.size() > 1) {
        Add(rel, std::to_string(found.size()) + " lines for " + LanguageLabel(i) +
                     "; a word file holds one word per language, or words and photos no longer pair up");
      }
      // Duplicates are checked too, so each word found is counted and examined.
      for (const std::u16string& word : found) CheckWord(rel, i, word);
    }
  }

  void CheckWord(const std::string& rel, int language, const std::u16string& word) {
    ++result.words;
    const std::string shown = "\"" + engine::Utf16ToUtf8(word) + "\"";
    if (word.empty()) {
      Add(rel, "empty word for " + LanguageLabel(language) + ": no tile can fill it");
      return;
    }
    // The size is in UTF-16 units, the measure in which the game makes tiles, so a character above
    // U+FFFF counts twice. A word of exactly kMaxWordLength passes, and one that is too long still
    // has its letters checked.
    if (word.size() > static_cast<size_t>(ContentCheck::kMaxWordLength)) {
      Add(rel, "the " + std::string(kLanguageNames[language]) + " word " + shown + " has " +
                   std::to_string(word.size()) + " characters; at most " +
                   std::to_string(ContentCheck::kMaxWordLength) + " fit the tile pool");
    }
    // The checks from here on need whole characters; a surrogate half has no useful category or
    // glyph.
    const std::u32string points = ToCodePoints(word);
    CheckLetters(rel, language, shown, points);
    // The font is optional; without one, only the glyph check is left out.
    if (!font) return;
    // A set names a character once however often the word repeats it, and lists them in code point
    // order.
    std::set<char32_t> missing;
    for (char32_t c : points) {
      // A plain space is shown as a gap, not as a tile, so it needs no glyph.
      if (c != U' ' && !font->HasGlyph(c)) missing.insert(c);
    }
    if (missing.empty()) return;
    std::string list;
    for (char32_t c : missing) list += (list.empty() ? "" : ", ") + CodePointName(c);
    Add(rel, "the font cannot show " + list + " of the " + std::string(kLanguageNames[language]) + " word " + shown);
  }

  // Each character becomes a tile of its own, shown in upper case. The game
  // keeps a word as UTF-16 units, one tile each, and a plain space as a gap.
  void CheckLetters(const std::string& rel, int language, const std::string& shown, const std::u32string& points) {
    const std::string where = " of the " + std::string(kLanguageNames[language]) + " word " + shown;
    // One set for each kind of problem, so a repeated character gives one finding per kind. A
    // character can fall into more than one set and then gets a finding for each.
    std::set<char32_t> marks, noCapital, astral, invisible, otherSpaces;
    for (char32_t c : points) {
      // ICU gives the general category as a single bit, so one AND tests it against a whole group:
      // U_GC_M_MASK covers the three kinds of mark, U_GC_Z_MASK the space, line and paragraph
      // separators.
      const auto category = U_GET_GC_MASK(static_cast<UChar32>(c));
      if (category & U_GC_M_MASK) marks.insert(c);
      if (c > 0xFFFF) astral.insert(c);
      // Catches, for example, the soft hyphen U+00AD and the zero width joiner U+200D, which are
      // easily pasted in unseen.
      if (category & (U_GC_CC_MASK | U_GC_CF_MASK)) invisible.insert(c);
      // The no-break space U+00A0 is the typical case: it looks like a gap in an editor but is not
      // equal to U+0020.
      if ((category & U_GC_Z_MASK) && c != U' ') otherSpaces.insert(c);
      // Tests the length of the upper case, not whether it differs, so digits, hyphens and letters
      // that are already capitals pass with 1. The ligature ﬁ becomes FI, length 2, and is
      // reported.
      if (c != kSharpS && FullUpperLength(c) != 1) noCapital.insert(c);
    }
    for (char32_t c : astral) {
      Add(rel, "the character " + CodePointName(c) + where +
                   " lies outside the Basic Multilingual Plane: the game would show it as two tiles that match no slot");
    }
    for (char32_t c : invisible) {
      Add(rel, "the format or control character " + CodePointName(c) + where + " would be an invisible tile");
    }
    for (char32_t c : otherSpaces) {
      Add(rel, "the space " + CodePointName(c) + where +
                   " is not the plain space (U+0020): the game would show a blank tile where a gap belongs");
    }
    for (char32_t c : marks) {
      Add(rel, "the combining mark " + CodePointName(c) + where +
                   " would be a tile of its own holding only the mark; write the letter precomposed");
    }
    for (char32_t c : noCapital) {
      Add(rel, "the letter " + engine::Utf16ToUtf8(ToUtf16(c)) + " (" + CodePointName(c) + ")" + where +
                   " has no single capital: the tile would show it in lower case; write its capital letters");
    }
  }

  // German keeps ß in upper-case words (its full upper case would be "SS").
  static constexpr char32_t kSharpS = 0xDF;

  // Length in code points of a character's full upper case (ŉ gives ʼN, 2).
  static int FullUpperLength(char32_t c) {
    const std::u16string one = ToUtf16(c);
    UChar out[8];
    UErrorCode status = U_ZERO_ERROR;
    // The empty locale selects ICU's root rules, so the result does not depend on the language set
    // on the machine that runs the check.
    int32_t n = u_strToUpper(out, 8, reinterpret_cast<const UChar*>(one.data()), static_cast<int32_t>(one.size()), "",
                             &status);
    // Zero differs from 1, so a character ICU cannot convert is reported by CheckLetters rather
    // than passed over.
    if (U_FAILURE(status)) return 0;
    // Counts code points, not units: a capital outside the Basic Multilingual Plane takes two
    // units but is still one letter.
    return u_countChar32(out, n);
  }

  // Characters from U+10000 up become a surrogate pair, lead unit first: U+1F600 gives D83D DE00.
  static std::u16string ToUtf16(char32_t c) {
    std::u16string s;
    if (c < 0x10000) {
      s.push_back(static_cast<char16_t>(c));
    } else {
      s.push_back(static_cast<char16_t>(U16_LEAD(c)));
      s.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
    return s;
  }

  static std::u32string ToCodePoints(const std::u16string& text) {
    std::u32string out;
    // NextUtf16 moves `i` on by one or two units itself, so the loop header has no increment.
    for (size_t i = 0; i < text.size();) out.push_back(engine::NextUtf16(text.data(), i, text.size()));
    return out;
  }

  fs::path root;
  // Borrowed and possibly null; the caller keeps it alive while Run works.
  const FontCoverage* font;
  std::uint16_t key;
  // Must stay declared before `resources`: members are built in this order, and the store is given
  // the log in its constructor.
  engine::Log log;
  engine::Resources resources;
  ContentCheck::Result result;
};

}  // namespace

ContentCheck::Result ContentCheck::Run(const fs::path& resources, const FontCoverage* font, std::uint16_t key) {
  return Checker(resources, font, key).Run();
}
