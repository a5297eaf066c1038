// Reading word files: decoding the stored bytes, splitting lines, finding each language's key lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class WordFile {
 public:
  // The stored bytes as text: UTF-8 with one U+FFFD per ill-formed sequence,
  // and a leading byte-order mark dropped.
  static std::u16string Decode(std::string_view bytes);
  // True when the bytes are well-formed UTF-8 (a rewrite would keep them as they are).
  static bool IsValidUtf8(std::string_view bytes);

  // Parts between line ends, where a line end is LF, CR LF or CR. Empty parts
  // are kept, so a text with n line ends gives n + 1 parts.
  static std::vector<std::u16string_view> SplitLines(std::u16string_view text);
  static bool IsWhiteSpace(char16_t c);
  static std::u16string_view Trim(std::u16string_view text);

  // The language index of a key line (the line, trimmed, begins with one of
  // that language's keys), or -1. `word` gets the trimmed rest after the key.
  static int KeyLine(std::u16string_view line, std::u16string_view* word = nullptr);

  // The words of one language in a plain (unscrambled) text, upper case, in
  // line order: the lines that begin with `shortKey`, or else with `longKey`.
  // An empty key matches nothing.
  static std::vector<std::u16string> Words(std::u16string_view plain, std::u16string_view shortKey,
                                           std::u16string_view longKey);

  // How the lines of a plain text read: key lines, and the first line (1-based)
  // that is neither empty nor a key line, 0 when there is none.
  struct LineCounts {
    int keyLines = 0;
    int firstStrayLine = 0;
  };
  static LineCounts CountLines(std::u16string_view plain);
};
