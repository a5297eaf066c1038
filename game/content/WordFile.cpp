// Reading word files: decoding, line splitting and the key lines of a language.
#include "content/WordFile.h"

#include <engine/Unicode.h>

#include "state/Translation.h"

namespace {

// Turns stored bytes into text, cuts the text into lines and picks out the lines that open with a
// language key. Words and CountLines both go through SplitLines and Trim; CountLines asks KeyLine
// about every language, while Words tests just the two keys it is given. SplitLines, Trim and
// KeyLine hand out views into the caller's text, which must outlive them, whereas Words returns
// strings of its own.
bool StartsWith(std::u16string_view text, std::u16string_view key) {
  return !key.empty() && text.substr(0, key.size()) == key;
}

}  // namespace

std::u16string WordFile::Decode(std::string_view bytes) {
  std::u16string text = engine::Utf8ToUtf16(bytes);
  if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
  return text;
}

bool WordFile::IsValidUtf8(std::string_view bytes) {
  // Every ill-formed sequence decodes to U+FFFD, whose encoding differs from
  // the bytes it replaced, so only well-formed input comes back unchanged.
  return engine::Utf16ToUtf8(engine::Utf8ToUtf16(bytes)) == bytes;
}

std::vector<std::u16string_view> WordFile::SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c != u'\n' && c != u'\r') continue;
    parts.push_back(text.substr(start, i - start));
    // Skips the LF of a CR LF pair: "a\r\nb" gives "a" and "b", without an empty part between them
    // that would throw off the line numbers of CountLines.
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

bool WordFile::IsWhiteSpace(char16_t c) { return engine::IsWhiteSpace(c); }

std::u16string_view WordFile::Trim(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsWhiteSpace(text[b])) ++b;
  while (e > b && IsWhiteSpace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

int WordFile::KeyLine(std::u16string_view line, std::u16string_view* word) {
  std::u16string_view t = Trim(line);
  // For "ge: Haus" the loop passes indexes 0 to 4, fails on "g:" at 5, matches "ge:" there and
  // returns 5 with the word "Haus".
  for (int i = 0; i < Translation::kLanguageCount; ++i) {
    std::u16string_view key;
    if (StartsWith(t, Translation::langKey[i])) {
      key = Translation::langKey[i];
    } else if (StartsWith(t, Translation::langKey2[i])) {
      key = Translation::langKey2[i];
    } else {
      continue;
    }
    if (word) *word = Trim(t.substr(key.size()));
    return i;
  }
  return -1;
}

std::vector<std::u16string> WordFile::Words(std::u16string_view plain, std::u16string_view shortKey,
                                            std::u16string_view longKey) {
  std::vector<std::u16string> words;
  for (std::u16string_view part : SplitLines(plain)) {
    std::u16string_view t = Trim(part);
    std::u16string_view rest;
    // The key must open the line, so "e:" never matches inside "ge:".
    if (StartsWith(t, shortKey)) {
      rest = t.substr(shortKey.size());
    } else if (StartsWith(t, longKey)) {
      rest = t.substr(longKey.size());
    } else {
      continue;
    }
    // A key with nothing after it still adds an empty word, so the words after it keep their
    // index.
    words.push_back(engine::ToUpper(Trim(rest)));
  }
  return words;
}

WordFile::LineCounts WordFile::CountLines(std::u16string_view plain) {
  LineCounts counts;
  int number = 0;
  for (std::u16string_view part : SplitLines(plain)) {
    ++number;
    if (KeyLine(part) >= 0) {
      ++counts.keyLines;
    } else if (!Trim(part).empty() && counts.firstStrayLine == 0) {
      // Zero means no stray line so far, so later ones do not overwrite the first.
      counts.firstStrayLine = number;
    }
  }
  return counts;
}
