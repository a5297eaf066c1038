// Unicode for the engine and the game: UTF-8 <-> UTF-16 conversion, one-step
// decoders and encoders for codecs with fast paths of their own, simple
// upper-casing and case folding, and the White_Space property. Backed by utf8proc; nothing
// outside engine/src/Unicode.cpp names the library, so it can be swapped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Decodes UTF-8; every ill-formed sequence becomes one U+FFFD, as the
// platform's own decoder does.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Encodes UTF-16; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
// Maps each character by itself (simple case mapping), so the length in code
// points never changes: "ß" stays "ß", "ẞ" stays "ẞ".
std::u16string ToUpper(std::u16string_view text);
// Simple case folding, character by character, for comparing letters in any
// case: "A", "a" -> "a"; "ẞ", "ß" -> "ß".
std::u16string FoldCase(std::u16string_view text);
// Simple case folding, character by character, for comparing letters in any
// case: "A", "a" -> "a"; "ẞ", "ß" -> "ß".
std::u16string FoldCase(std::u16string_view text);
// Number of code points.
size_t CodePointCount(std::u16string_view text);

// The simple upper-case mapping of one code point (itself when it has none).
char32_t ToUpper(char32_t c);
// The Unicode White_Space property (spaces, tabs, line and paragraph breaks, NEL, no-break spaces).
bool IsWhiteSpace(char32_t c);

// One step of strict UTF-8 decoding at s[i] (n bytes in all): the code point,
// with i moved past it; or -1 for an ill-formed sequence (an overlong form, a
// surrogate, a value past U+10FFFF, a cut-off or stray byte), with i moved past
// its maximal ill-formed part, so that each such part counts once.
long NextUtf8(const unsigned char* s, size_t& i, size_t n);
// Writes c (a scalar value) as UTF-8 at `out` (room for 4 bytes); the byte count.
size_t EncodeUtf8(char32_t c, unsigned char* out);

inline bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// Bytes of c in UTF-8.
inline size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
// One step of UTF-16 decoding at s[i]: a pair gives its code point, an
// unpaired surrogate is returned as itself; i moves past what was read.
inline char32_t NextUtf16(const char16_t* s, size_t& i, size_t n) {
  char32_t c = s[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < n && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(s[i++]) - 0xDC00);
  }
  return c;
}
// Writes c as UTF-16 at `out` (room for 2 units); the unit count.
inline size_t EncodeUtf16(char32_t c, char16_t* out) {
  if (c < 0x10000) {
    out[0] = static_cast<char16_t>(c);
    return 1;
  }
  c -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  return 2;
}

}  // namespace engine
