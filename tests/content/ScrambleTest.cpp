// The 16-bit scramble and the build's key: every character of the seven languages survives it.
#include <gtest/gtest.h>

#include <string>

#include <engine/Unicode.h>
#include <settings/BuildSettings.h>

#include "state/Translation.h"
#include "content/LevelContent.h"
#include "content/StartOperation.h"

namespace {

constexpr std::uint16_t kKey = settings::kContentScrambleKey;

// Every character word files of the seven languages may hold, in both cases.
std::u16string ContentCharacters() {
  std::u16string chars = u"\t\n\r";
  auto range = [&](char16_t from, char16_t to) {
    for (char32_t c = from; c <= to; ++c) chars.push_back(static_cast<char16_t>(c));
  };
  range(0x20, 0x7E);      // ASCII: Latin letters, digits, space, punctuation, the keys
  range(0xA0, 0xFF);      // Latin-1: accented letters, ß, ¡ ¿ « », no-break space
  range(0x100, 0x17F);    // Latin Extended-A: Œ œ Ÿ and their kin
  range(0x400, 0x45F);    // Cyrillic, Ё ё included
  range(0x2010, 0x2027);  // dashes, curly quotes, ellipsis
  range(0x2030, 0x203A);  // per mille, single guillemets
  chars += u"ẞ€№";
  // The extra-letter alphabets of the tile pool.
  chars += u"QWERTYUIOPASDFGHJKLZXCVBNMÑÄÖẞÜЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
  for (int i = 0; i < Translation::kLanguageCount; ++i) {
    chars += Translation::langKey[i];
    chars += Translation::langKey2[i];
  }
  return chars + engine::ToUpper(chars);
}

TEST(ScrambleKey, NoCharacterOfTheLanguagesScramblesToASurrogateOrByteOrderMark) {
  for (char16_t c : ContentCharacters()) {
    char16_t s = StartOperation::Operationc(c, kKey);
    EXPECT_FALSE(s >= 0xD800 && s <= 0xDFFF) << "U+" << std::hex << int(c) << " scrambles to a surrogate";
    EXPECT_NE(s, 0xFEFF) << "U+" << std::hex << int(c) << " scrambles to a byte-order mark";
    // Not a condition of the format, but a scrambled file must not read as text.
    EXPECT_GE(s, 0x80) << "U+" << std::hex << int(c) << " scrambles to ASCII";
  }
}

TEST(ScrambleKey, EveryCharacterComesBackThroughUtf8AndTheLoader) {
  std::u16string all = ContentCharacters();
  // Each character also leads a text once, where a byte-order mark would be dropped.
  for (size_t i = 0; i < all.size(); ++i) {
    std::u16string text = all.substr(i) + all.substr(0, i);
    std::string stored = engine::Utf16ToUtf8(StartOperation::Preobras(text, kKey));
    ASSERT_EQ(LevelContent::PlainText(stored, kKey), text) << "leading U+" << std::hex << int(all[i]);
  }
}

TEST(Scramble, IsItsOwnInverseAndKeepsTheLength) {
  const std::u16string text = u"e: Ice cream\r\nr: Мороженое\nge: Straße 😀";
  for (std::uint16_t key : {std::uint16_t{1}, std::uint16_t{0x00FF}, kKey, std::uint16_t{0xFFFF}}) {
    std::u16string once = StartOperation::Preobras(text, key);
    ASSERT_EQ(once.size(), text.size());
    EXPECT_NE(once, text);
    EXPECT_EQ(StartOperation::Preobras(once, key), text);
  }
}

TEST(Scramble, TreatsTheTwoHalvesOfASurrogatePairOnTheirOwn) {
  const std::u16string emoji = u"😀";  // U+1F600: D83D DE00
  std::u16string once = StartOperation::Preobras(emoji, 0x0101);
  EXPECT_EQ(once, (std::u16string{char16_t(0xD83D ^ 0x0101), char16_t(0xDE00 ^ 0x0101)}));
}

}  // namespace
