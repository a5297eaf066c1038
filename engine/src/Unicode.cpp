// UTF conversion and simple upper-casing through ICU.
#include "engine/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <climits>

namespace engine {

std::u16string Utf8ToUtf16(std::string_view utf8) {
  if (utf8.empty()) return {};
  if (utf8.size() > static_cast<size_t>(INT32_MAX / 2)) return {};
  std::u16string out(utf8.size(), u'\0');
  int32_t length = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &err);
  if (U_FAILURE(err)) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  if (utf16.size() > static_cast<size_t>(INT32_MAX / 3)) return {};
  std::string out(utf16.size() * 3, '\0');
  int32_t length = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                     reinterpret_cast<const UChar*>(utf16.data()), static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr,
                     &err);
  if (U_FAILURE(err)) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

namespace {

// Maps each code point by itself; unpaired surrogates are kept as they are.
template <class Map>
std::u16string MapEach(std::u16string_view text, Map map) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    UChar32 c;
    size_t start = i;
    U16_NEXT(text.data(), i, n, c);
    if (U_IS_SURROGATE(c)) {
      out.append(text.substr(start, i - start));
      continue;
    }
    UChar32 m = map(c);
    if (U_IS_BMP(m)) {
      out.push_back(static_cast<char16_t>(m));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(m)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(m)));
    }
  }
  return out;
}

}  // namespace

std::u16string ToUpper(std::u16string_view text) {
  return MapEach(text, [](UChar32 c) { return u_toupper(c); });
}

std::u16string FoldCase(std::u16string_view text) {
  return MapEach(text, [](UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); });
}

size_t CodePointCount(std::u16string_view text) {
  return static_cast<size_t>(u_countChar32(reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size())));
}

}  // namespace engine
