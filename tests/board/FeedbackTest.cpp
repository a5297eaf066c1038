// What the play scene shows and plays back to the player: a wrong row, a solved
// word, the dialogs' own sound and hint offers the player cannot pay for.
#include <gtest/gtest.h>

#include <algorithm>

#include <engine/Unicode.h>

#include "PlayHarness.h"
#include "board/ButtonEmptyPrefab.h"
#include "hints/HintLogic.h"
#include "hints/HintPanelWindow.h"
#include "scenes/SceneKit.h"

using engine::Object;

class FeedbackTest : public PlayHarness {
 protected:
  Object* Band() { return Root()->FindPath("AcceptAnswer"); }
  engine::Color BandColor() { return Band()->GetComponent<engine::Image>()->color; }
  // Counts over all that has been played since the engine started. Tests that play a clip more
  // than once therefore take a figure beforehand and compare the difference.
  int Played(const std::string& clip) {
    return static_cast<int>(std::count(E().audio.played.begin(), E().audio.played.end(), clip));
  }
  // Drops the spaces and moves the first letter to the end, so HOUSE becomes OUSEH. The word must
  // not be empty, and its letters must not all be the same, or the result would still be the right
  // spelling.
  std::u16string Misspelt() {
    std::u16string letters;
    for (char16_t c : Word()) {
      if (c != u' ') letters.push_back(c);
    }
    std::rotate(letters.begin(), letters.begin() + 1, letters.end());
    return letters;
  }
  std::u16string TextAt(const std::string& path) { return Root()->FindPath(path)->GetComponent<engine::Text>()->text; }
};

class WrongRowTest : public FeedbackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WrongRowTest, AWrongRowStaysRedAndShakesUntilALetterChangesWithTheErrorSoundWhenSoundIsOn) {
  const bool sound = GetParam();
  Open(1, 0, [sound](SaveValue& s) { s.sound = sound; });
  Logic()->WordIsFinded(1, nullptr);  // HOUSE: five different letters, so a rotation misspells it
  RunFrames(1);
  ASSERT_TRUE(Spell(Misspelt()));
  // Taken before the next frame runs, as the resting place that the shake must leave and return
  // to.
  const float rest = Band()->CanvasRect().x;
  RunFrames(1);
  EXPECT_TRUE(Logic()->RowMarkedWrong());
  EXPECT_EQ(Played("wrong"), sound ? 1 : 0) << "the error sound follows the sound switch";
  bool moved = false;
  // One frame off the resting place is enough to set moved, so the check does not depend on the
  // shape or timing of the shake. By the last of the 30 frames the band must be back exactly.
  for (int f = 0; f < 30; ++f) {
    RunFrames(1);
    moved = moved || Band()->CanvasRect().x != rest;
  }
  EXPECT_TRUE(moved) << "the row shakes";
  EXPECT_FLOAT_EQ(Band()->CanvasRect().x, rest) << "and comes to rest where it was";
  RunSeconds(2);
  EXPECT_TRUE(Logic()->RowMarkedWrong());
  EXPECT_FLOAT_EQ(BandColor().a, 1) << "still red two seconds later";
  EXPECT_EQ(BandColor().r, scenekit::colors::kWrong.r);

  // Tapping a filled slot takes its letter out, which changes the row. The short wait then gives
  // the band time to lose its colour, seen as an alpha of 0.
  ASSERT_TRUE(TapPath("AcceptAnswer/AnswerRow/EmptyTile[2]"));
  RunSeconds(0.3);
  EXPECT_FALSE(Logic()->RowMarkedWrong());
  EXPECT_FLOAT_EQ(BandColor().a, 0) << "a changed letter clears the red";
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, WrongRowTest, ::testing::Bool());

TEST_F(FeedbackTest, TheSolvedDialogShowsTheWordAndItsCoinsWhileTheCounterCountsUp) {
  Open(1);
  // Read before solving, because Word() follows the current word. The dialog shows it in capitals.
  const std::u16string word = engine::ToUpper(Word());
  const int paid = Translation::m_points[1];
  SolveCurrent();
  EXPECT_EQ(TextAt("LevelComletedPanel/Card/Word"), word);
  EXPECT_EQ(TextAt("LevelComletedPanel/Card/Paid/PaidText"), u"+" + engine::Utf8ToUtf16(std::to_string(paid)));
  std::vector<int> shown;
  for (int f = 0; f < 60; ++f) {
    // The label is read before each frame runs, so the first figure is the one shown right after
    // the solve. It must be below the new balance, which proves that the counter did not jump.
    // With 4 coins paid on 100, the figures between are 101 to 103.
    shown.push_back(std::stoi(engine::Utf16ToUtf8(Logic()->coinsText->text)));
    RunFrames(1);
  }
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the counter only counts up";
  EXPECT_LT(shown.front(), 100 + paid);
  EXPECT_GT(std::count_if(shown.begin(), shown.end(), [&](int v) { return v > 100 && v < 100 + paid; }), 0)
      << "it passes through the values between";
  EXPECT_EQ(shown.back(), 100 + paid);
}

TEST_F(FeedbackTest, AHintBoughtWhileTheCounterRunsShowsTheTrueBalance) {
  Open(1);
  SolveCurrent();
  ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
  // Called straight after the tap, with no frames in between, so the counter is still on its way
  // up when the price is taken. It must end on 100 + 4 - 50 = 54 and not on the payment's target.
  Root()->FindPath("PlayController")->GetComponent<HintLogic>()->SmallHint(false);
  RunSeconds(1);
  EXPECT_EQ(Logic()->coinsText->text, engine::Utf8ToUtf16(std::to_string(Coins())));
}

class DialogSoundTest : public FeedbackTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DialogSoundTest, TheRulesAndTheHintDialogPlayTheirOwnSoundOnceAsTheyOpen) {
  const bool sound = GetParam();
  // Level 0 is used because the rules dialog opens there by itself, without a tap.
  Open(0, 0, [sound](SaveValue& s) { s.sound = sound; });
  ASSERT_TRUE(DialogOpen("ReglasPanel"));
  EXPECT_EQ(Played("panel"), sound ? 1 : 0);
  ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));  // OK plays it as well
  // Taken after OK has played its own sound, so the last check counts only the hint dialog's
  // opening.
  const int before = Played("panel");
  ASSERT_TRUE(TapPath("BottomBar/HintButton"));
  RunSeconds(0.3);
  ASSERT_TRUE(DialogOpen("HintPanel"));
  EXPECT_EQ(Played("panel"), before + (sound ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(SoundOnAndOff, DialogSoundTest, ::testing::Bool());

struct OfferCase {
  // The balances sit around the prices of 50 and 150: 40 pays for neither offer, 60 for the reveal
  // alone, and 150 for both, since a balance equal to the price is enough.
  int coins;
  bool revealPays;
  bool removalPays;
};

class HintOfferTest : public FeedbackTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(HintOfferTest, OffersThePlayerCannotPayForAreDrawnDisabledAndRefuseWithACue) {
  const OfferCase c = GetParam();
  Open(1, 0, [c](SaveValue& s) { s.coins = c.coins; });
  ASSERT_TRUE(TapPath("BottomBar/HintButton"));
  RunSeconds(0.3);
  auto* window = Root()->FindPath("HintPanel")->GetComponent<HintPanelWindow>();
  // The third offer is expected to look available at every balance, so only the first two are
  // checked for a padlock and tapped below.
  const bool pays[3] = {c.revealPays, c.removalPays, true};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(window->CoinsText[i]->color, pays[i] ? scenekit::colors::kCoin : scenekit::colors::kShortPrice);
    EXPECT_EQ(window->Offer[i]->GetComponent<engine::Image>()->color,
              pays[i] ? scenekit::colors::kSlot : scenekit::colors::kOfferOff);
    if (i < 2) {
      EXPECT_EQ(window->ShortMark[i]->ActiveSelf(), !pays[i]) << "a padlock, not only a colour";
      EXPECT_EQ(window->CoinMark[i]->ActiveSelf(), pays[i]);
    }
  }
  for (size_t i = 0; i < 2; ++i) {
    // Only offers that are out of reach are tapped. An affordable one would spend coins and change
    // the state the next round compares with.
    if (pays[i]) continue;
    const SaveValue before = Saved();
    const int wrong = Played("wrong");
    ASSERT_TRUE(TapPath("HintPanel/Card/Offer" + std::to_string(i)));
    // Each offer has a clip of its own, named after its index, such as Offer0_short. A refusal
    // plays it with the error sound and leaves the dialog open, the balance unchanged and the
    // word's hint entries as they were.
    EXPECT_TRUE(window->Offer[i]->GetComponent<engine::Animation>()->IsPlaying("Offer" + std::to_string(i) + "_short"));
    EXPECT_EQ(Played("wrong"), wrong + 1);
    RunSeconds(0.5);
    EXPECT_TRUE(DialogOpen("HintPanel"));
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(Saved().randomhint[0][Current()], before.randomhint[0][Current()]);
    EXPECT_EQ(Saved().bighint[0][Current()], before.bighint[0][Current()]);
  }
}

INSTANTIATE_TEST_SUITE_P(Balances, HintOfferTest,
                         ::testing::Values(OfferCase{40, false, false}, OfferCase{60, true, false},
                                           OfferCase{150, true, true}));

TEST_F(FeedbackTest, AnOfferTurnsAffordableWhenTheBalanceGrowsBetweenOpenings) {
  Open(1, 0, [](SaveValue& s) { s.coins = 40; });
  ASSERT_TRUE(TapPath("BottomBar/HintButton"));
  RunSeconds(0.3);
  ASSERT_TRUE(Dismiss("HintPanel/Card/CloseButton"));
  SaveValue s = Saved();
  s.coins = 200;
  // The new balance is saved while the dialog is closed, so only a fresh look at the record on the
  // next opening can turn the price of 150 affordable.
  s.ValueSave();
  ASSERT_TRUE(TapPath("BottomBar/HintButton"));
  RunSeconds(0.3);
  auto* window = Root()->FindPath("HintPanel")->GetComponent<HintPanelWindow>();
  EXPECT_EQ(window->CoinsText[1]->color, scenekit::colors::kCoin);
  EXPECT_FALSE(window->ShortMark[1]->ActiveSelf());
}

TEST_F(FeedbackTest, ARevealedLetterCarriesAPadlockAndPlacedOnesDoNot) {
  Open(1, 0, [](SaveValue& s) { s.coins = 500; });
  Root()->FindPath("PlayController")->GetComponent<HintLogic>()->SmallHint(false);
  RunFrames(1);
  // Empty slots read as underscores, so the first other character marks the position of the
  // revealed letter.
  const size_t revealed = RowText().find_first_not_of(u'_');
  ASSERT_NE(revealed, std::u16string::npos);
  std::u16string other;
  // Takes the letter at the first position that was not revealed: position 0, or 1 when the reveal
  // fell on 0. Spelling it puts one placed letter beside the revealed one.
  for (size_t k = 0; k < Word().size() && other.empty(); ++k) {
    if (k != revealed) other = Word().substr(k, 1);
  }
  ASSERT_TRUE(Spell(other));
  int locks = 0, letters = 0;
  for (size_t k = 0; k < Row()->ListEmpty.size(); ++k) {
    auto* slot = Row()->ListEmpty[k]->GetComponent<ButtonEmptyPrefab>();
    ASSERT_TRUE(slot->lockMark);
    // Counts filled slots of either kind, which gives 2, while just the revealed one may show its
    // padlock. Empty slots must have a lock object too, but a hidden one.
    letters += slot->gameTile ? 1 : 0;
    if (slot->lockMark->ActiveSelf()) {
      ++locks;
      EXPECT_EQ(k, revealed);
    }
  }
  EXPECT_EQ(letters, 2);
  EXPECT_EQ(locks, 1);
}
