// UTF-8 <-> UTF-16 conversion, simple upper-casing and case folding, backed by ICU.
#pragma once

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
// Number of code points.
size_t CodePointCount(std::u16string_view text);

}  // namespace engine
