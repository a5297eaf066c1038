// UTF conversion, simple upper-casing and white space through utf8proc.
#include "engine/Unicode.h"

#include <utf8proc.h>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kSharpS = 0xDF;

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the maximal ill-formed part at s[i]: the longest start of a
// well-formed sequence that stops short (at least the one byte). utf8proc
// says that a sequence is bad, not how much of it belongs together.
size_t IllFormedPart(const unsigned char* s, size_t i, size_t n) {
  const unsigned char lead = s[i];
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  size_t len = 1;
  if (i + len < n && s[i + len] >= lo && s[i + len] <= hi) {
    ++len;
    while (len <= need && i + len < n && IsContinuation(s[i + len])) ++len;
  }
  return len;
}

}  // namespace

long NextUtf8(const unsigned char* s, size_t& i, size_t n) {
  utf8proc_int32_t c = -1;
  utf8proc_ssize_t used = utf8proc_iterate(s + i, static_cast<utf8proc_ssize_t>(n - i), &c);
  if (used <= 0 || c < 0) {
    i += IllFormedPart(s, i, n);
    return -1;
  }
  i += static_cast<size_t>(used);
  return c;
}

size_t EncodeUtf8(char32_t c, unsigned char* out) {
  return static_cast<size_t>(utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), out));
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  char16_t units[2];
  for (size_t i = 0; i < n;) {
    if (s[i] < 0x80) {
      out.push_back(static_cast<char16_t>(s[i++]));
      continue;
    }
    long c = NextUtf8(s, i, n);
    out.append(units, EncodeUtf16(c < 0 ? kReplacement : static_cast<char32_t>(c), units));
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  unsigned char bytes[4];
  for (size_t i = 0; i < utf16.size();) {
    char32_t c = NextUtf16(utf16.data(), i, utf16.size());
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (IsSurrogate(c)) c = kReplacement;
    out.append(reinterpret_cast<const char*>(bytes), EncodeUtf8(c, bytes));
  }
  return out;
}

char32_t ToUpper(char32_t c) {
  if (IsSurrogate(c) || c > 0x10FFFF) return c;
  // Unicode's simple mapping leaves ß alone (its capital is "SS"); utf8proc
  // alone maps it to ẞ. Every other code point agrees with the standard data.
  if (c == kSharpS) return c;
  return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c)));
}

namespace {

// Maps each code point by itself; unpaired surrogates are kept as they are.
template <class Map>
std::u16string MapEach(std::u16string_view text, Map map) {
  std::u16string out;
  out.reserve(text.size());
  char16_t units[2];
  for (size_t i = 0; i < text.size();) {
    size_t start = i;
    char32_t c = NextUtf16(text.data(), i, text.size());
    if (IsSurrogate(c)) {
      out.append(text.substr(start, i - start));
      continue;
    }
    out.append(units, EncodeUtf16(map(c), units));
  }
  return out;
}

}  // namespace

std::u16string ToUpper(std::u16string_view text) {
  return MapEach(text, [](char32_t c) { return ToUpper(c); });
}

std::u16string FoldCase(std::u16string_view text) {
  // utf8proc has no simple folding of its own; the small letter of the
  // capital is that folding for every letter of the game's alphabets (the
  // parity test holds it to ICU's): "ẞ" and "ß" give "ß", "ς" gives "σ".
  // Dotted capital İ and dotless ı fold only in Turkic folding, so they stay.
  return MapEach(text, [](char32_t c) {
    if (c == 0x130 || c == 0x131) return c;
    return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(ToUpper(c))));
  });
}

size_t CodePointCount(std::u16string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++count) NextUtf16(text.data(), i, text.size());
  return count;
}

bool IsWhiteSpace(char32_t c) {
  // White_Space is the separators (Zs, Zl, Zp) and these controls.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  if (IsSurrogate(c) || c > 0x10FFFF) return false;
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP: return true;
    default: return false;
  }
}

}  // namespace engine
