// Tests of the shared game state and tables: lookups by level and language, colours, interface texts.
#include <gtest/gtest.h>

#include <engine/Unicode.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "state/Translation.h"

namespace {

// Restores the process-wide state so no test sees another's level or language.
class TranslationTest : public ::testing::Test {
 protected:
  // Resetting in the destructor also covers a test that a failed ASSERT ends early, because the
  // fixture is still destroyed then.
  ~TranslationTest() override {
    Translation::languageindex = 0;
    Translation::LevelIndex = 0;
    Translation::lettersinWord = 0;
  }
};

// Passes in whatever order this fixture's tests run, since each one resets the three values. A
// test elsewhere in the same process that changes them must put them back too.
TEST_F(TranslationTest, StateStartsAtZero) {
  EXPECT_EQ(Translation::languageindex, 0);
  EXPECT_EQ(Translation::LevelIndex, 0);
  EXPECT_EQ(Translation::lettersinWord, 0);
}

struct LevelCase {
  int level;
  int points;
};

// Deriving from TranslationTest gives every parameter case the same reset, so the level set by one
// case doesn't reach the next test.
class RewardByLevel : public TranslationTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(RewardByLevel, UsesLastEntryPastTheTable) {
  Translation::LevelIndex = GetParam().level;
  EXPECT_EQ(Translation::ForLevel(Translation::m_points), GetParam().points);
}

// Level 0 pays 3 and level 9 pays 6. From 10 up the cases stay at 7, even at 40, where the last
// entry is reused. A negative level pays the same as level 0: -1 gives 3.
INSTANTIATE_TEST_SUITE_P(Levels, RewardByLevel,
                         ::testing::Values(LevelCase{0, 3}, LevelCase{1, 4}, LevelCase{3, 5}, LevelCase{9, 6},
                                           LevelCase{10, 7}, LevelCase{15, 7}, LevelCase{16, 7}, LevelCase{40, 7},
                                           LevelCase{-1, 3}));

// The prices go through the same ForLevel lookup as the points, so level 1000 must yield a price
// as well, equal to that of level 0.
TEST_F(TranslationTest, HintPricesAreTheSameOnEveryLevel) {
  for (int level : {0, 1, 30, 1000}) {
    Translation::LevelIndex = level;
    EXPECT_EQ(Translation::ForLevel(Translation::smallcoi), 50) << level;
    EXPECT_EQ(Translation::ForLevel(Translation::bigcoi), 150) << level;
  }
}

// The position in this table is the language index that the other tables use: 2 is Russian and 5
// is German, for instance. Moving a name without moving its entry in every text table would show
// one language's texts under another's name.
TEST_F(TranslationTest, LanguageTableOrderAndKeys) {
  const std::vector<std::u16string_view> names{u"English",   u"Français", u"Русский", u"Español",
                                               u"Português", u"Deutsch",  u"Italiano"};
  // Fatal on a mismatch, so the loop below can't read past the shorter table.
  ASSERT_EQ(Translation::language.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(Translation::language[i], names[i]) << i;
  EXPECT_EQ(Translation::langKey[5], u"g:");
  EXPECT_EQ(Translation::langKey2[5], u"ge:");
  // A line is claimed by one language only, so no two keys of either set may be equal.
  std::vector<std::u16string_view> keys(Translation::langKey.begin(), Translation::langKey.end());
  keys.insert(keys.end(), Translation::langKey2.begin(), Translation::langKey2.end());
  // adjacent_find compares neighbours only, so the keys of both sets are sorted together first to
  // bring equal ones side by side. Keys that merely start alike, such as "g:" and "ge:", count as
  // different.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST_F(TranslationTest, LevelTintsAreExactByteFractions) {
  struct Tint {
    float r, g, b, a;
  };
  const Tint expected[] = {{0.93333334f, 0.81960785f, 0.011764706f, 0.78431374f},
                           {1.0f, 0.0f, 0.13725491f, 0.78431374f},
                           {0.31764707f, 0.03137255f, 1.0f, 0.78431374f},
                           {0.20784314f, 0.6117647f, 0.8666667f, 0.78431374f},
                           {0.3764706f, 0.77254903f, 0.36078432f, 0.78431374f}};
  ASSERT_EQ(Translation::levelCol.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const engine::Color c = Translation::levelCol[i];
    EXPECT_EQ(c.r, expected[i].r) << i;
    EXPECT_EQ(c.g, expected[i].g) << i;
    EXPECT_EQ(c.b, expected[i].b) << i;
    EXPECT_EQ(c.a, expected[i].a) << i;
  }
  EXPECT_EQ(Translation::upTextColor, (engine::Color{1, 1, 1, 1}));
}

// Indexes 2 and 6 read their own entries, 6 being the last. The values just outside the range on
// either side, -1 and 7, fall back to entry 0, English.
TEST_F(TranslationTest, ForLanguageReadsTheActiveEntryAndEnglishWithoutOne) {
  Translation::languageindex = 2;
  EXPECT_EQ(Translation::ForLanguage(Translation::m_reset), u"ОЧИСТИТЬ");
  Translation::languageindex = 6;
  EXPECT_EQ(Translation::ForLanguage(Translation::m_play), u"GIOCARE");
  Translation::languageindex = -1;
  EXPECT_EQ(Translation::ForLanguage(Translation::m_play), u"PLAY");
  Translation::languageindex = 7;
  EXPECT_EQ(Translation::ForLanguage(Translation::m_play), u"PLAY");
}

// Pairs each table with its name so that a failure can say which text is wrong. A new text table
// must be added to this list by hand, or the check below won't cover it.
const std::vector<std::pair<const char*, const Translation::Texts*>>& AllTexts() {
  static const std::vector<std::pair<const char*, const Translation::Texts*>> all{
      {"m_level", &Translation::m_level},
      {"m_chooseLevel", &Translation::m_chooseLevel},
      {"m_solved", &Translation::m_solved},
      {"m_of", &Translation::m_of},
      {"m_play", &Translation::m_play},
      {"m_help", &Translation::m_help},
      {"m_free", &Translation::m_free},
      {"m_ok", &Translation::m_ok},
      {"m_rules", &Translation::m_rules},
      {"m_helpText", &Translation::m_helpText},
      {"m_rate", &Translation::m_rate},
      {"m_rateInvitationStart", &Translation::m_rateInvitationStart},
      {"m_close", &Translation::m_close},
      {"m_nxt", &Translation::m_nxt},
      {"m_reset", &Translation::m_reset},
      {"m_eraseWarning", &Translation::m_eraseWarning},
      {"ourgame", &Translation::ourgame},
  };
  return all;
}

TEST_F(TranslationTest, EveryTextIsFilledAndHasRealLineBreaks) {
  for (const auto& [name, table] : AllTexts()) {
    for (size_t i = 0; i < table->size(); ++i) {
      const std::u16string_view text = (*table)[i];
      EXPECT_FALSE(text.empty()) << name << "[" << i << "]";
      // Searches for a backslash followed by the letter n, two characters that would appear on
      // screen as they are. A real line break is one character and passes.
      EXPECT_EQ(text.find(u"\\n"), std::u16string_view::npos) << name << "[" << i << "] holds an escaped break";
      EXPECT_EQ(text.find(u'\r'), std::u16string_view::npos) << name << "[" << i << "]";
      EXPECT_NE(text.front(), u' ') << name << "[" << i << "]";
      EXPECT_NE(text.back(), u' ') << name << "[" << i << "]";
    }
  }
}

// The Cyrillic and Latin capitals look alike but are different characters, so the Russian label
// must equal one and differ from the other. The level label is stored in lower case and
// upper-cased by the caller, hence both forms are checked.
TEST_F(TranslationTest, UpperCasedLabelsStayInTheirAlphabet) {
  EXPECT_EQ(engine::ToUpper(Translation::m_ok[2]), u"ОК");  // Cyrillic O and K
  EXPECT_NE(engine::ToUpper(Translation::m_ok[2]), u"OK");
  EXPECT_EQ(engine::ToUpper(Translation::m_level[0]), u"LEVEL");
  EXPECT_EQ(Translation::m_level[0], u"level");
  EXPECT_EQ(engine::ToUpper(Translation::m_level[5]), u"EBENE");
}

TEST_F(TranslationTest, EnglishRulesAreTwoSentencesWithAnEmptyLineBetween) {
  const std::u16string_view text = Translation::m_helpText[0];
  const size_t gap = text.find(u"\n\n");
  // Fatal, because gap + 2 would wrap round to 1 if no empty line were found and the second
  // sentence would be cut from the wrong place.
  ASSERT_NE(gap, std::u16string_view::npos);
  EXPECT_EQ(text.substr(0, gap), u"Find all words using photos as hints.");
  EXPECT_EQ(text.substr(gap + 2), u"Tap any photo to zoom in for a closer look.");
  // Two breaks in every language match the English layout: one ends the first sentence, the other
  // makes the empty line.
  for (std::u16string_view rules : Translation::m_helpText) {
    EXPECT_EQ(std::count(rules.begin(), rules.end(), u'\n'), 2);
  }
}

TEST_F(TranslationTest, ResetWarningLineCounts) {
  const int lines[Translation::kLanguageCount] = {2, 2, 2, 1, 1, 1, 1};
  for (int i = 0; i < Translation::kLanguageCount; ++i) {
    const std::u16string_view text = Translation::m_eraseWarning[static_cast<size_t>(i)];
    // Lines are breaks plus one: the English, French and Russian warnings hold one break and give
    // 2, the other four hold none and give 1.
    EXPECT_EQ(std::count(text.begin(), text.end(), u'\n') + 1, lines[i]) << i;
  }
}

// The indexes follow the language table: 0 English, 1 French, 2 Russian, 4 Portuguese, 5 German.
TEST_F(TranslationTest, WordsThatDifferFromALiteralTranslation) {
  EXPECT_EQ(Translation::m_solved[1], u"mot");
  EXPECT_EQ(Translation::m_play[5], u"SPIEL");
  EXPECT_EQ(Translation::m_reset[2], u"ОЧИСТИТЬ");
  EXPECT_EQ(Translation::m_rateInvitationStart[0], u"If you like this game,\nplease rate it!");
  EXPECT_EQ(Translation::ourgame[4], u"Nossos outros jogos");
}

}  // namespace
