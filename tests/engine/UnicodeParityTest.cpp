// The engine's Unicode against ICU, the reference it replaced in the game:
// upper-casing and white space for every code point, and UTF-8 decoding of
// every one- and two-byte string and of the edges of longer forms, so a change
// of backend cannot shift a letter or a replacement character. ICU is linked
// into this test only; the game does not use it.
#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <utility>
#include <string>
#include <vector>

#include <engine/Unicode.h>

using namespace engine;

namespace {

std::u16string IcuFromUtf8(const std::string& bytes) {
  std::u16string out(bytes.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, bytes.data(),
                       static_cast<int32_t>(bytes.size()), 0xFFFD, nullptr, &err);
  EXPECT_FALSE(U_FAILURE(err));
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string IcuToUtf8(const std::u16string& text) {
  std::string out(text.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode err = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, reinterpret_cast<const UChar*>(text.data()),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &err);
  EXPECT_FALSE(U_FAILURE(err));
  out.resize(static_cast<size_t>(length));
  return out;
}

// Decodes the whole string step by step with both strict decoders: the same
// code points (or failures) at the same places.
void ExpectSameStrictSteps(const std::string& bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto n = static_cast<int32_t>(bytes.size());
  int32_t icuAt = 0;
  size_t ourAt = 0;
  while (icuAt < n) {
    UChar32 expected;
    U8_NEXT(s, icuAt, n, expected);
    long got = NextUtf8(s, ourAt, bytes.size());
    ASSERT_EQ(got < 0 ? -1 : got, expected < 0 ? -1 : expected) << testing::PrintToString(bytes);
    ASSERT_EQ(ourAt, static_cast<size_t>(icuAt)) << "the step length, in " << testing::PrintToString(bytes);
  }
}

TEST(UnicodeParity, UpperCaseAndWhiteSpaceOfEveryCodePoint) {
  int upperDiffers = 0, spaceDiffers = 0;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    if (ToUpper(static_cast<char32_t>(c)) != static_cast<char32_t>(u_toupper(c)) && ++upperDiffers < 10) {
      ADD_FAILURE() << "upper case of U+" << std::hex << c;
    }
    if (IsWhiteSpace(static_cast<char32_t>(c)) != static_cast<bool>(u_isUWhiteSpace(c)) && ++spaceDiffers < 10) {
      ADD_FAILURE() << "white space U+" << std::hex << c;
    }
  }
  EXPECT_EQ(upperDiffers, 0);
  EXPECT_EQ(spaceDiffers, 0);
}

// Typed letters are matched to tiles by folding both: every letter of the
// Latin and Cyrillic blocks the seven languages draw on folds as ICU folds it.
TEST(UnicodeParity, CaseFoldingOfTheGamesAlphabets) {
  const std::pair<UChar32, UChar32> blocks[] = {{0x0000, 0x024F}, {0x0370, 0x03FF}, {0x0400, 0x052F}, {0x1E00, 0x1EFF}};
  int differs = 0;
  for (auto [first, last] : blocks) {
    for (UChar32 c = first; c <= last; ++c) {
      char16_t units[2];
      std::u16string one(units, EncodeUtf16(static_cast<char32_t>(c), units));
      const char32_t expected = static_cast<char32_t>(u_foldCase(c, U_FOLD_CASE_DEFAULT));
      std::u16string want(units, EncodeUtf16(expected, units));
      if (FoldCase(one) != want && ++differs < 10) ADD_FAILURE() << "case folding of U+" << std::hex << c;
    }
  }
  EXPECT_EQ(differs, 0);
}

TEST(UnicodeParity, StringFunctionsAgreeOnEveryCodePoint) {
  std::u16string all;
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    char16_t units[2];
    all.append(units, EncodeUtf16(static_cast<char32_t>(c), units));
  }
  std::u16string icuUpper(all.size(), u'\0');
  for (size_t i = 0; i < all.size();) {
    size_t start = i;
    UChar32 c = static_cast<UChar32>(NextUtf16(all.data(), i, all.size()));
    char16_t units[2];
    size_t k = EncodeUtf16(static_cast<char32_t>(u_toupper(c)), units);
    ASSERT_EQ(k, i - start) << "ICU keeps each letter's length";
    std::copy(units, units + k, icuUpper.begin() + static_cast<std::ptrdiff_t>(start));
  }
  EXPECT_EQ(ToUpper(all), icuUpper);
  const std::string utf8 = IcuToUtf8(all);
  EXPECT_EQ(Utf16ToUtf8(all), utf8);
  EXPECT_EQ(Utf8ToUtf16(utf8), all);
  EXPECT_EQ(CodePointCount(all), static_cast<size_t>(u_countChar32(reinterpret_cast<const UChar*>(all.data()),
                                                                     static_cast<int32_t>(all.size()))));
}

// Unpaired surrogates, alone, at the ends and next to pairs.
TEST(UnicodeParity, UnpairedSurrogatesAreReplacedAlike) {
  const std::vector<std::u16string> cases = {u"\xD800", u"\xDC00", u"a\xD83D", u"\xDE00z", u"\xD83D\xD83D\xDE00",
                                             u"\xDE00\xD83D", u"\xD83D\xDE00\xDE00"};
  for (const auto& text : cases) {
    EXPECT_EQ(Utf16ToUtf8(text), IcuToUtf8(text)) << testing::PrintToString(text);
    EXPECT_EQ(CodePointCount(text), static_cast<size_t>(u_countChar32(reinterpret_cast<const UChar*>(text.data()),
                                                                        static_cast<int32_t>(text.size()))));
    EXPECT_EQ(ToUpper(text).size(), text.size());
  }
}

// Every string of one or two bytes, and every three- and four-byte lead with
// every second byte and the edge values of the rest, with and without a tail.
TEST(UnicodeParity, Utf8DecodingAgreesOnEveryShortByteString) {
  std::vector<std::string> cases;
  for (int a = 0; a < 256; ++a) {
    cases.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) cases.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  const int edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xE0, 0xFF};
  for (int lead = 0xE0; lead <= 0xFF; ++lead) {
    for (int b = 0; b < 256; ++b) {
      for (int c : edges) {
        std::string three{static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c)};
        cases.push_back(three);
        cases.push_back(three + "z");
        for (int d : edges) cases.push_back(three + static_cast<char>(d));
      }
    }
  }
  for (const auto& bytes : cases) {
    ASSERT_EQ(Utf8ToUtf16(bytes), IcuFromUtf8(bytes)) << testing::PrintToString(bytes);
    ExpectSameStrictSteps(bytes);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
