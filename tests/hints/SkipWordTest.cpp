// Skipping words through the play scene's skip button.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "hints/SkipWord.h"

struct SkipCase {
  const char* name;
  std::vector<int> solved;     // words saved as solved before the scene opens
  int current;                 // the word made current first
  int skipFirst;               // skips taken before the sequence is checked (0 or 1)
  std::vector<int> expected;   // the words successive skips open
};

class SkipSequenceTest : public PlayHarness, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipSequenceTest, SkipsVisitOpenWordsInIndexOrderFromTheSkipPosition) {
  const SkipCase& c = GetParam();
  Open(1);  // five words; the first opening creates their entries
  ReopenWithSolved(c.solved);
  Logic()->WordIsFinded(c.current, nullptr);
  for (int i = 0; i < c.skipFirst; ++i) TapPath("BottomBar/SkipButton");
  const int coins = Coins();
  std::vector<int> visited;
  for (size_t i = 0; i < c.expected.size(); ++i) {
    ASSERT_TRUE(TapPath("BottomBar/SkipButton"));
    visited.push_back(Current());
    EXPECT_EQ(Row()->ListEmpty.size(), Word().size());
    EXPECT_EQ(FramedPhoto(), Current()) << "the frame follows the skip";
  }
  EXPECT_EQ(visited, c.expected);
  EXPECT_EQ(Coins(), coins) << "skipping is free";
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SkipSequenceTest,
    ::testing::Values(SkipCase{"allOpenFromWord2", {}, 2, 0, {0, 1, 2, 3, 4, 0}},
                      SkipCase{"oneAndThreeSolved", {1, 3}, 2, 1, {2, 4, 0, 2}}),
    [](const ::testing::TestParamInfo<SkipCase>& p) { return std::string(p.param.name); });

class SkipWordTest : public PlayHarness {
 protected:
  bool Shaking() {
    return Root()->FindPath("BottomBar/SkipButton")->GetComponent<engine::Animation>()->IsPlaying(SkipWord::kShakeClip);
  }
};

// The skip button shakes exactly when there is no other open word to go to.
TEST_F(SkipWordTest, TheButtonShakesOnTheLastOpenWordOnly) {
  struct Case {
    const char* name;
    std::vector<int> solved;
    bool shakes;
  };
  for (const Case& c : {Case{"another word open", {0, 1, 2}, false}, Case{"only word 3 open", {0, 1, 2, 4}, true},
                        Case{"only word 0 open", {1, 2, 3, 4}, true}}) {
    SCOPED_TRACE(c.name);
    Open(1);
    ReopenWithSolved(c.solved);
    EXPECT_FALSE(Shaking());
    ASSERT_TRUE(TapPath("BottomBar/SkipButton"));
    EXPECT_EQ(Shaking(), c.shakes);
    RunSeconds(0.5);
    EXPECT_FALSE(Shaking()) << "a short shake";
    // The shake holds nothing up: the board takes a letter at once.
    ASSERT_TRUE(Spell(Word().substr(0, 1)));
    EXPECT_EQ(Translation::lettersinWord, 1);
  }
}

TEST_F(SkipWordTest, WithOnlyTheCurrentWordOpenASkipChangesNothing) {
  Open(1);
  ReopenWithSolved({0, 1, 2, 4});
  ASSERT_EQ(Current(), 3);
  auto tiles = Pool()->Tiles();
  ASSERT_TRUE(Spell(Word().substr(0, 1)));
  const auto before = Saved();
  ASSERT_TRUE(TapPath("BottomBar/SkipButton"));
  EXPECT_TRUE(E().log.Contains("last word in level"));
  EXPECT_EQ(Pool()->Tiles(), tiles) << "the board is left as it is";
  EXPECT_EQ(Translation::lettersinWord, 1);
  EXPECT_EQ(Saved().saveInt[0], before.saveInt[0]);
}

TEST_F(SkipWordTest, WithOnlyWordZeroOpenASkipRebuildsIt) {
  Open(1);
  ReopenWithSolved({1, 2, 3, 4});
  ASSERT_EQ(Current(), 0);
  ASSERT_TRUE(Spell(Word().substr(0, 1)));
  std::vector<engine::Ref<engine::Object>> old;
  for (auto* t : Pool()->Tiles()) old.emplace_back(t);
  ASSERT_TRUE(TapPath("BottomBar/SkipButton"));
  EXPECT_EQ(Current(), 0);
  for (auto& r : old) EXPECT_FALSE(r) << "the old tiles are gone";
  EXPECT_FALSE(Pool()->Tiles().empty());
  EXPECT_EQ(Translation::lettersinWord, 0) << "placed letters went back";
  EXPECT_FALSE(E().log.Contains("last word in level"));
}

// A save whose lists run past the level's words (written for a longer level)
// holds entries for words the level does not have: a skip never lands there.
TEST_F(SkipWordTest, EntriesPastTheLevelsWordsAreNeverSkippedTo) {
  constexpr int kEntries = 8;  // the level has five words
  auto longLists = [](SaveValue& s) {
    for (int k = 0; k < kEntries; ++k) {
      s.extraLetter[0].Add(u"");
      s.randomhint[0].Add(u"");
      s.saveInt[0].Add(SaveValue::kWordOpen);
      s.bighint[0].Add(SaveValue::kExtrasInPlay);
    }
  };
  Open(1, 0, longLists);
  const int words = static_cast<int>(Pool()->textingame.size());
  ASSERT_EQ(words, 5);
  for (int i = 0; i < 2 * kEntries; ++i) {
    ASSERT_TRUE(TapPath("BottomBar/SkipButton"));
    EXPECT_LT(Current(), words) << "skip " << i;
    EXPECT_EQ(Row()->ListEmpty.size(), Word().size()) << "skip " << i;
    EXPECT_FALSE(Pool()->Tiles().empty()) << "skip " << i;
  }

  // Only the current real word open: the entries past the level do not count as open words.
  ReopenWithSolved({0, 1, 2, 4});
  ASSERT_EQ(Current(), 3);
  const auto tiles = Pool()->Tiles();
  ASSERT_TRUE(TapPath("BottomBar/SkipButton"));
  EXPECT_EQ(Current(), 3);
  EXPECT_EQ(Pool()->Tiles(), tiles) << "the board is left as it is";
  EXPECT_TRUE(E().log.Contains("last word in level"));
}
