// The keys that mark a word-file line as one language's; Translation can point here.
#pragma once

#include <array>
#include <string_view>

struct LanguageKeys {
  // Language index order: English, Français, Русский, Español, Português, Deutsch, Italiano.
  static constexpr int count = 7;
  // Short keys; the key at index i belongs to language i.
  static constexpr std::array<std::u16string_view, count> langKey{u"e:", u"f:", u"r:", u"s:", u"p:", u"g:", u"i:"};
  // Long keys, same order; either key of a language means the same.
  static constexpr std::array<std::u16string_view, count> langKey2{u"en:", u"fr:", u"ru:", u"sp:", u"pr:", u"ge:", u"it:"};
};
