// The three hints through the real play scene: revealing letters, removing the extra letters, shuffling.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "PlayHarness.h"
#include "hints/HintLogic.h"

#include <engine/Unicode.h>

using engine::Object;

class HintTest : public PlayHarness {
 protected:
  HintLogic* Hints() { return Root()->FindPath("PlayController")->GetComponent<HintLogic>(); }
  // Opens `level` with `coins` and makes word `word` current.
  void OpenOn(int level, int word, int32_t coins, int language = 0) {
    Open(level, language, [coins](SaveValue& s) { s.coins = coins; });
    Logic()->WordIsFinded(word, nullptr);
    RunFrames(1);  // the old word's tiles and slots are gone at the end of the frame
  }
  std::u16string Entry() { return Saved().randomhint[Translation::languageindex][Current()]; }
  std::vector<PrefabComponents*> TilesWhere(bool (*pick)(const PrefabComponents&)) {
    std::vector<PrefabComponents*> out;
    for (Object* t : Pool()->Tiles()) {
      auto* pc = t->GetComponent<PrefabComponents>();
      if (pick(*pc)) out.push_back(pc);
    }
    return out;
  }
  std::u16string CoinLabel() { return Root()->FindPath("TopBar/Coins/CoinsText")->GetComponent<engine::Text>()->text; }
};

struct RevealCase {
  const char* name;
  int level;
  int word;
};

class RevealEveryLetter : public HintTest, public ::testing::WithParamInterface<RevealCase> {};

// Each reveal locks one letter not revealed before (never a space) into its own
// slot and appends its position; the last one writes the marker instead, and
// the next frame accepts the word. One more reveal is refused without a charge.
TEST_P(RevealEveryLetter, OneLetterAtATimeUntilTheWordIsSolved) {
  const RevealCase& c = GetParam();
  OpenOn(c.level, c.word, 10000);
  const std::u16string word = Word();
  const size_t letters = static_cast<size_t>(std::count_if(word.begin(), word.end(), [](char16_t ch) { return ch != u' '; }));
  std::u16string expected;
  std::set<int> revealed;
  for (size_t k = 1; k <= letters; ++k) {
    Hints()->SmallHint(false);
    std::vector<PrefabComponents*> locked = TilesWhere([](const PrefabComponents& p) { return p.hclick; });
    ASSERT_EQ(locked.size(), k);
    int added = -1;
    for (PrefabComponents* pc : locked) {
      EXPECT_EQ(pc->emptyIndex, pc->index) << "a revealed letter stands in its own slot";
      EXPECT_NE(word[static_cast<size_t>(pc->index)], u' ');
      if (!revealed.count(pc->index)) added = pc->index;
    }
    ASSERT_GE(added, 0) << "reveal " << k << " added no new letter";
    revealed.insert(added);
    expected += engine::Utf8ToUtf16(std::to_string(added)) + u",";
    EXPECT_EQ(Entry(), k == letters ? u"2020" : expected);
    EXPECT_EQ(Coins(), 10000 - 50 * static_cast<int>(k));
  }
  EXPECT_EQ(RowText(), word) << "every slot holds its letter";

  Hints()->SmallHint(false);
  EXPECT_TRUE(E().log.Contains("решено"));
  EXPECT_EQ(Coins(), 10000 - 50 * static_cast<int>(letters)) << "nothing to reveal costs nothing";

  RunFrames(1);
  EXPECT_EQ(Saved().saveInt[0][c.word], 0) << "the word controller accepts the revealed word";
  SettleCounter();
  EXPECT_EQ(CoinLabel(), engine::Utf8ToUtf16(std::to_string(Coins()))) << "the counter ends on the balance";
}

INSTANTIATE_TEST_SUITE_P(Words, RevealEveryLetter,
                         ::testing::Values(RevealCase{"Cat", 0, 1}, RevealCase{"ChristmasTree", 3, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// A reveal first sends back what the player placed, extra letters included;
// a balance exactly at the price buys it, and one below is refused untouched.
TEST_F(HintTest, ARevealSendsThePlayersLettersBackAndCostsExactlyItsPrice) {
  OpenOn(1, 1, 50);  // HOUSE
  RunSeconds(0.3);
  auto extras = TilesWhere([](const PrefabComponents& p) { return p.index == PrefabComponents::kExtraLetter; });
  ASSERT_FALSE(extras.empty());
  ASSERT_TRUE(Tap(extras.front()->GameObject()));
  ASSERT_TRUE(Spell(u"HO"));
  ASSERT_EQ(TilesWhere([](const PrefabComponents& p) { return p.click; }).size(), 3u);

  Hints()->SmallHint(false);
  auto placed = TilesWhere([](const PrefabComponents& p) { return p.click; });
  ASSERT_EQ(placed.size(), 1u) << "only the revealed letter stays in the row";
  EXPECT_TRUE(placed.front()->hclick);
  EXPECT_EQ(Translation::lettersinWord, 1);
  EXPECT_EQ(Coins(), 0);
  SettleCounter();
  EXPECT_EQ(CoinLabel(), u"0");

  const std::u16string entry = Entry();
  Hints()->SmallHint(false);
  EXPECT_EQ(Entry(), entry) << "refused for lack of coins";
  EXPECT_EQ(TilesWhere([](const PrefabComponents& p) { return p.hclick; }).size(), 1u);
  EXPECT_EQ(Coins(), 0);
}

TEST_F(HintTest, ABoughtRevealSkipsTheBalanceTestButIsStillCharged) {
  OpenOn(1, 0, 10);
  Hints()->SmallHint(true);
  EXPECT_EQ(TilesWhere([](const PrefabComponents& p) { return p.hclick; }).size(), 1u);
  EXPECT_EQ(Coins(), -40);
}

// The removal hint returns a placed extra letter to the pool and shrinks every
// extra letter to nothing; a second one on the same word is refused for free.
TEST_F(HintTest, RemovingTheExtraLettersShrinksThemOnceAndIsRemembered) {
  OpenOn(1, 1, 400);
  RunSeconds(0.3);
  auto extras = TilesWhere([](const PrefabComponents& p) { return p.index == PrefabComponents::kExtraLetter; });
  ASSERT_FALSE(extras.empty());
  ASSERT_TRUE(Tap(extras.front()->GameObject()));
  ASSERT_TRUE(Spell(u"H"));

  Hints()->BgHint();
  for (Object* t : Pool()->Tiles()) {
    auto* pc = t->GetComponent<PrefabComponents>();
    EXPECT_EQ(t->LocalScale().x == 0, pc->index == PrefabComponents::kExtraLetter) << "only the extra letters are shrunk";
    EXPECT_FALSE(pc->click) << "the player's letters went back";
  }
  EXPECT_EQ(Pool()->Tiles().size(), 5 + extras.size()) << "the extra tiles stay in the pool";
  EXPECT_EQ(Saved().bighint[0][1], 0);
  EXPECT_EQ(Coins(), 250);
  SettleCounter();
  EXPECT_EQ(CoinLabel(), u"250");
  RunSeconds(0.5);
  EXPECT_EQ(VisibleTiles().size(), 5u) << "no clip scales them back";

  Hints()->BgHint();
  EXPECT_TRUE(E().log.Contains("нечего отгадывать"));
  EXPECT_EQ(Coins(), 250);
}

TEST_F(HintTest, RemovalRefusals) {
  struct Case {
    const char* name;
    int32_t coins;
    bool withoutExtras;
    const char* log;  // null: refused silently
  };
  for (const Case& c : {Case{"too few coins", 149, false, nullptr},
                        Case{"no extra letters", 1000, true, "the hint does not need"},
                        Case{"too few coins, no extra letters", 100, true, nullptr}}) {
    SCOPED_TRACE(c.name);
    Open(1, 0, [&c](SaveValue& s) {
      s.coins = c.coins;
      if (!c.withoutExtras) return;
      for (int w = 0; w < 5; ++w) {
        s.extraLetter[0].Add(u"");
        s.randomhint[0].Add(u"");
        s.saveInt[0].Add(-1);
        s.bighint[0].Add(-1);
      }
    });
    E().log.Clear();
    const size_t visible = VisibleTiles().size();
    Hints()->BgHint();
    EXPECT_EQ(VisibleTiles().size(), visible);
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(Saved().bighint[0][Current()], -1);
    if (c.log) {
      EXPECT_TRUE(E().log.Contains(c.log));
    } else {
      EXPECT_TRUE(E().log.Lines().empty());
    }
  }
}

// Shuffling reorders the pool and shakes its visible tiles; placed letters
// keep their slots, removed ones stay hidden, and nothing is paid or saved.
TEST_F(HintTest, ShuffleReordersThePoolAndShakesOnlyVisibleTiles) {
  OpenOn(2, 8, 400);  // FOOTBALL: enough tiles that an unchanged order would show
  RunSeconds(0.3);
  Hints()->BgHint();
  const size_t quiet = E().audio.played.size();
  ASSERT_TRUE(Spell(u"FO"));
  ASSERT_GT(E().audio.played.size(), quiet) << "a tap clicks";
  RunSeconds(0.5);
  const std::u16string row = RowText();
  const SaveValue before = Saved();
  const size_t sounds = E().audio.played.size();
  std::vector<Object*> order;
  for (size_t k = 0; k < Pool()->trText->ChildCount(); ++k) order.push_back(Pool()->trText->GetChild(k));

  Hints()->Shuffle();
  std::vector<Object*> after;
  for (size_t k = 0; k < Pool()->trText->ChildCount(); ++k) after.push_back(Pool()->trText->GetChild(k));
  EXPECT_NE(after, order);
  EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), order.begin(), order.end()));
  for (Object* t : after) {
    auto* anim = t->GetComponent<engine::Animation>();
    EXPECT_EQ(anim->IsPlaying("Buttontext_shake"), t->LocalScale().x != 0);
  }
  RunSeconds(0.5);
  EXPECT_EQ(RowText(), row);
  EXPECT_EQ(VisibleTiles().size(), 8u);
  EXPECT_EQ(E().audio.played.size(), sounds) << "no click sound";
  const SaveValue now = Saved();
  EXPECT_EQ(now.coins, before.coins);
  EXPECT_EQ(now.randomhint[0], before.randomhint[0]);
}
