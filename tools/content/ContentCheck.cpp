// Validation of shipped level content: counts, languages, words, font, level picture, scramble.
#include "ContentCheck.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include <engine/Log.h>
#include <engine/Resources.h>
#include <engine/Unicode.h>

#include "FontCoverage.h"
#include "state/Translation.h"
#include "content/LevelContent.h"
#include "content/StartOperation.h"
#include "content/WordFile.h"

namespace fs = std::filesystem;

namespace {

// The resource store skips text assets above this size.
constexpr std::uintmax_t kMaxTextAsset = 16u << 20;

const char* const kLanguageNames[Translation::kLanguageCount] = {"English", "French",  "Russian", "Spanish",
                                                         "Portuguese", "German", "Italian"};

std::string LanguageLabel(int i) {
  return std::string(kLanguageNames[i]) + " (" + engine::Utf16ToUtf8(Translation::langKey[i]) + " or " +
         engine::Utf16ToUtf8(Translation::langKey2[i]) + ")";
}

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
  if (digits.empty() || digits.size() > 9) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  if (digits.size() > 1 && digits[0] == '0') return false;
  *level = std::stoi(digits);
  return true;
}

// The name the content tool looks at: 0.txt to 20.txt.
bool IsToolFileName(const std::string& name) {
  for (int m = 0; m < StartOperation::kFilesPerLevel; ++m) {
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
    std::error_code fec;
    if (it->is_regular_file(fec) && engine::Resources::IsTextFile(it->path())) out.push_back(it->path());
  }
  std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
    std::string sa = a.stem().string(), sb = b.stem().string();
    if (sa != sb) return engine::NaturalLess(sa, sb);
    return a.filename().string() < b.filename().string();
  });
  return out;
}

class Checker {
 public:
  Checker(const fs::path& r, const FontCoverage* f, std::uint16_t k) : root(r), font(f), key(k), resources(r, log) {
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
        levels.push_back(level);
      } else if (name.rfind("Level_", 0) == 0) {
        Add(name, "the game never loads this folder: a level folder is Level_ and the level number, without leading zeros");
      }
    }
    if (ec) Add(".", "cannot list the resource folder: " + ec.message());
    std::sort(levels.begin(), levels.end());
    if (levels.empty()) Add(".", "no level folders (Level_0, Level_1, ...)");
    for (int level : levels) CheckLevel(level);
    result.levels = static_cast<int>(levels.size());
    return std::move(result);
  }

 private:
  void Add(std::string file, std::string message) { result.findings.push_back({std::move(file), std::move(message)}); }

  void CheckLevel(int level) {
    const std::string name = "Level_" + std::to_string(level);
    const std::string textFolder = LevelContent::TextFolder(level);
    log.Clear();
    size_t words = resources.LoadAllText(textFolder).size();
    size_t photos = resources.LoadAllPictures(LevelContent::ImageFolder(level)).size();
    // The store's own complaints (a file it skips, a folder it cannot list).
    for (const std::string& line : log.Texts(engine::LogLevel::Error)) Add(textFolder, line);

    if (words == 0) Add(textFolder, "no word files");
    if (words != photos) {
      Add(name, std::to_string(words) + (words == 1 ? " word file but " : " word files but ") + std::to_string(photos) +
                    (photos == 1 ? " photo" : " photos") + "; word file i is the answer of photo i");
    }
    if (!LevelContent::LevelPicture(resources, level)) {
      Add(LevelContent::ImageFolder(level), "no picture named 1 (the level's picture in the level select)");
    }
    for (const fs::path& file : TextFiles(root / name / "text")) CheckWordFile(textFolder + file.filename().string(), file);
  }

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
    if (!in) {
      Add(rel, "cannot be read");
      return;
    }
    const std::string bytes = std::move(buf).str();
    if (!WordFile::IsValidUtf8(bytes)) Add(rel, "not valid UTF-8: the game reads U+FFFD for each bad sequence");

    const std::u16string plain = LevelContent::PlainText(bytes, key);
    const WordFile::LineCounts lines = WordFile::CountLines(plain);
    if (lines.keyLines == 0) {
      if (WordFile::CountLines(WordFile::Decode(bytes)).keyLines > 0) {
        Add(rel, "does not unscramble to key lines: it is a plain word file (run photowords-content scramble)");
      } else {
        Add(rel, "does not unscramble to key lines (scrambled with another key, or not a word file)");
      }
      return;
    }
    if (lines.firstStrayLine != 0) {
      Add(rel, "line " + std::to_string(lines.firstStrayLine) + " holds no language key");
    }
    for (int i = 0; i < Translation::kLanguageCount; ++i) {
      std::vector<std::u16string> found = WordFile::Words(plain, Translation::langKey[i], Translation::langKey2[i]);
      if (found.empty()) {
        Add(rel, "no line for " + LanguageLabel(i));
      } else if (found.size() > 1) {
        Add(rel, std::to_string(found.size()) + " lines for " + LanguageLabel(i) +
                     "; a word file holds one word per language, or words and photos no longer pair up");
      }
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
    if (word.size() > static_cast<size_t>(ContentCheck::kMaxWordLength)) {
      Add(rel, "the " + std::string(kLanguageNames[language]) + " word " + shown + " has " +
                   std::to_string(word.size()) + " characters; at most " +
                   std::to_string(ContentCheck::kMaxWordLength) + " fit the tile pool");
    }
    if (!font) return;
    std::set<char32_t> missing;
    const std::u32string points = ToCodePoints(word);
    for (char32_t c : points) {
      if (c != U' ' && !font->HasGlyph(c)) missing.insert(c);
    }
    if (missing.empty()) return;
    std::string list;
    for (char32_t c : missing) list += (list.empty() ? "" : ", ") + CodePointName(c);
    Add(rel, "the font cannot show " + list + " of the " + std::string(kLanguageNames[language]) + " word " + shown);
  }

  static std::u32string ToCodePoints(const std::u16string& text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) out.push_back(engine::NextUtf16(text.data(), i, text.size()));
    return out;
  }

  fs::path root;
  const FontCoverage* font;
  std::uint16_t key;
  engine::Log log;
  engine::Resources resources;
  ContentCheck::Result result;
};

}  // namespace

ContentCheck::Result ContentCheck::Run(const fs::path& resources, const FontCoverage* font, std::uint16_t key) {
  return Checker(resources, font, key).Run();
}
