// The hint offer dialog in the real play scene: opened from the hint button, its texts, its rows and its sound.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include <engine/Unicode.h>

#include "ads/AdMAnager.h"
#include "ads/LocalAds.h"
#include "hints/HintLogic.h"
#include "hints/HintPanelWindow.h"
#include "scenes/SceneKit.h"

class HintPanelTest : public PlayHarness {
 protected:
  std::u16string TextAt(const std::string& path) { return Root()->FindPath(path)->GetComponent<engine::Text>()->text; }
  void OpenPanel() {
    ASSERT_TRUE(TapPath("BottomBar/HintButton"));
    RunSeconds(0.3);
    ASSERT_TRUE(DialogOpen("HintPanel"));
  }
};

TEST_F(HintPanelTest, OffersTheThreeHintsInTheLanguageOfTheScene) {
  Open(1, 2);
  EXPECT_FALSE(DialogOpen("HintPanel")) << "hidden when the scene opens";
  OpenPanel();
  EXPECT_EQ(TextAt("HintPanel/Card/Title"), u"ПОДСКАЗКА");
  const std::u16string rows[3][3] = {{u"ОТКРЫТЬ", u"одну букву", u"50"},
                                     {u"УБРАТЬ", u"лишние буквы", u"150"},
                                     {u"ПЕРЕТАСОВАТЬ", u"все клетки", u"даром"}};
  for (int i = 0; i < 3; ++i) {
    const std::string offer = "HintPanel/Card/Offer" + std::to_string(i);
    EXPECT_EQ(TextAt(offer + "/Verb"), rows[i][0]);
    EXPECT_EQ(TextAt(offer + "/Object"), rows[i][1]);
    EXPECT_EQ(TextAt(offer + "/Price/CoinsText"), rows[i][2]);
  }
  auto* window = Root()->FindPath("HintPanel")->GetComponent<HintPanelWindow>();
  EXPECT_EQ(window->m_hbBigText[0][1], u"REMOVE") << "every language's rows are filled";
  EXPECT_EQ(window->m_hbSmallText[6][2], u"tutti i quadrati");
}

// A row takes its hint at once and the panel closes with its clip; the close
// button closes it without a hint; the hint button opens it again.
TEST_F(HintPanelTest, ARowTakesItsHintAndThePanelClosesWithItsClip) {
  Open(1, 0, [](SaveValue& s) { s.coins = 120; });
  OpenPanel();
  ASSERT_TRUE(TapPath("HintPanel/Card/Offer0"));
  EXPECT_TRUE(DialogOpen("HintPanel")) << "the closing clip plays first";
  RunSeconds(0.3);
  EXPECT_FALSE(DialogOpen("HintPanel"));
  EXPECT_EQ(Coins(), 70);
  EXPECT_NE(RowText().find_first_not_of(u'_'), std::u16string::npos) << "a letter was revealed";

  OpenPanel();
  ASSERT_TRUE(TapPath("HintPanel/Card/Offer1"));
  RunSeconds(0.3);
  EXPECT_EQ(Coins(), 70) << "70 coins do not buy the removal";
  EXPECT_EQ(Saved().bighint[0][Current()], -1);
  EXPECT_TRUE(DialogOpen("HintPanel")) << "a row the player cannot pay for leaves the panel open";

  ASSERT_TRUE(TapPath("HintPanel/Card/CloseButton"));
  RunSeconds(0.3);
  EXPECT_FALSE(DialogOpen("HintPanel"));
  EXPECT_EQ(Coins(), 70);
}

TEST_F(HintPanelTest, ItsSoundIsThePanelsOwnAndFollowsTheSavedSwitch) {
  Open(1, 0, [](SaveValue& s) { s.sound = false; });
  OpenPanel();
  auto* window = Root()->FindPath("HintPanel")->GetComponent<HintPanelWindow>();
  const size_t before = E().audio.played.size();
  window->SoundPlay();
  EXPECT_EQ(E().audio.played.size(), before);
  SaveValue s = Saved();
  s.sound = true;
  s.ValueSave();
  window->SoundPlay();
  ASSERT_EQ(E().audio.played.size(), before + 1);
  EXPECT_EQ(E().audio.played.back(), "panel");
}

// A hint that did all it can for the current word is drawn as used: a check
// in place of its price and the muted face, whatever the balance. A tap on it
// is handled as before: nothing is charged, and the panel closes when the
// price could be paid or shakes the row when it could not. Revealing the last
// letter completes the word, so the reveal row only ever shows letters left
// to reveal, however many were revealed.
struct UsedCase {
  const char* name;
  int revealed;  // letters of DOG revealed before the panel opens (of 3)
  bool removeExtras;
  int coinsAfter;  // the balance when the panel opens
};

class UsedHintTest : public HintPanelTest, public ::testing::WithParamInterface<UsedCase> {
 protected:
  HintLogic* Hints() { return Root()->FindPath("PlayController")->GetComponent<HintLogic>(); }
  HintPanelWindow* Window() { return Root()->FindPath("HintPanel")->GetComponent<HintPanelWindow>(); }
  void ExpectRows(const bool used[3], int coins) {
    const bool pays[3] = {coins >= 50, coins >= 150, true};
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE("row " + std::to_string(i));
      HintPanelWindow* w = Window();
      EXPECT_EQ(w->Used(i), used[i]);
      EXPECT_EQ(w->UsedMark[i]->ActiveSelf(), used[i]) << "a check, not only a colour";
      EXPECT_EQ(w->CoinsText[i]->GameObject()->ActiveSelf(), !used[i]) << "the check stands in for the price";
      EXPECT_EQ(w->CoinMark[i]->ActiveSelf(), !used[i] && pays[i]);
      EXPECT_EQ(w->ShortMark[i]->ActiveSelf(), !used[i] && !pays[i]);
      EXPECT_EQ(w->Offer[i]->GetComponent<engine::Image>()->color,
                used[i] || !pays[i] ? scenekit::colors::kOfferOff : scenekit::colors::kSlot);
    }
    EXPECT_FALSE(Window()->UsedMark[2]) << "the shuffle is never used up";
    EXPECT_TRUE(Window()->CoinsText[2]->GameObject()->ActiveSelf());
  }
};

TEST_P(UsedHintTest, AHintUsedUpOnTheCurrentWordShowsACheckInPlaceOfItsPrice) {
  const UsedCase c = GetParam();
  Open(1, 0, [](SaveValue& s) { s.coins = 1000; });
  Logic()->WordIsFinded(0, nullptr);  // DOG, dealt with extra letters
  RunSeconds(0.3);
  for (int k = 0; k < c.revealed; ++k) Hints()->SmallHint(false);
  if (c.removeExtras) Hints()->BgHint();
  RunFrames(1);
  ASSERT_EQ(Coins(), 1000 - 50 * c.revealed - (c.removeExtras ? 150 : 0));
  ASSERT_EQ(Current(), 0);
  SaveValue s = Saved();
  s.coins = c.coinsAfter;
  s.ValueSave();
  OpenPanel();
  const bool used[3] = {false, c.removeExtras, false};
  ExpectRows(used, c.coinsAfter);

  // A tap on the used row: nothing is charged or changed.
  if (c.removeExtras) {
    const std::u16string row = RowText();
    ASSERT_TRUE(TapPath("HintPanel/Card/Offer1"));
    RunSeconds(0.3);
    EXPECT_EQ(Coins(), c.coinsAfter);
    EXPECT_EQ(RowText(), row);
    EXPECT_EQ(DialogOpen("HintPanel"), c.coinsAfter < 150) << "closed as a paid row closes, or held with the short cue";
  }

  // Another word has its own hints: nothing used there.
  if (DialogOpen("HintPanel")) {
    ASSERT_TRUE(Dismiss("HintPanel/Card/CloseButton"));
  }
  Logic()->WordIsFinded(1, nullptr);
  RunFrames(1);
  OpenPanel();
  const bool none[3] = {false, false, false};
  ExpectRows(none, c.coinsAfter);
  ASSERT_TRUE(Dismiss("HintPanel/Card/CloseButton"));

  // Back on the word, and after the scene opens again from the save file.
  Logic()->WordIsFinded(0, nullptr);
  RunFrames(1);
  OpenPanel();
  ExpectRows(used, c.coinsAfter);
  ASSERT_TRUE(Dismiss("HintPanel/Card/CloseButton"));
  ReopenWithSolved({});
  Logic()->WordIsFinded(0, nullptr);
  RunFrames(1);
  OpenPanel();
  ExpectRows(used, c.coinsAfter);
}

INSTANTIATE_TEST_SUITE_P(Hints, UsedHintTest,
                         ::testing::Values(UsedCase{"Nothing", 0, false, 1000},
                                           UsedCase{"TwoLettersOfThreeRevealed", 2, false, 1000},
                                           UsedCase{"ExtrasRemoved", 0, true, 1000},
                                           UsedCase{"ExtrasRemovedWithoutCoins", 0, true, 10},
                                           UsedCase{"RevealedAndRemoved", 1, true, 1000}),
                         [](const ::testing::TestParamInfo<UsedCase>& p) { return std::string(p.param.name); });

// The reveal counts as used up only when the saved entry covers every letter
// of the word: the marker, or each position once; a repeated or stray
// position is not a letter revealed.
TEST_F(UsedHintTest, TheRevealIsUsedUpOnlyWhenEveryLetterOfTheWordIsRevealed) {
  Open(1, 0);
  Logic()->WordIsFinded(0, nullptr);  // DOG
  RunFrames(1);
  const struct {
    std::u16string entry;
    bool used;
  } cases[] = {{u"", false}, {u"0,2,", false}, {u"0,0,0,", false}, {u"0,7,2,", false},
               {u"2,0,1,", true}, {std::u16string(SaveValue::kAllRevealed), true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(engine::Utf16ToUtf8(k.entry));
    SaveValue s = Saved();
    s.randomhint[0].Set(0, k.entry);
    s.ValueSave();
    EXPECT_EQ(Hints()->AllRevealed(), k.used);
  }
}

// A row the coins do not pay for, while a rewarded video is ready, shows the
// video offer's marks in place of its price and opens that video at a tap;
// once the video's coins are there the row is bought as usual. Without a
// video the row stays as it was: a tap only shakes it.
TEST_F(HintPanelTest, ALockedRowOffersTheReadyVideoThatPaysForIt) {
  struct Case {
    const char* name;
    LocalAds::Fill fill;
  };
  for (const Case& c : {Case{"a video ready", LocalAds::Fill::Always}, Case{"no video", LocalAds::Fill::Never}}) {
    SCOPED_TRACE(c.name);
    E().ads.Install(std::make_unique<LocalAds>(E(), c.fill));
    Open(1, 0, [](SaveValue& s) { s.coins = 40; });  // the reveal costs 50; the intro outlasts the video's load
    const bool ready = c.fill == LocalAds::Fill::Always;
    OpenPanel();
    EXPECT_EQ(Root()->FindPath("HintPanel/Card/Offer0/VideoMark")->ActiveInHierarchy(), ready);
    EXPECT_EQ(Root()->FindPath("HintPanel/Card/Offer0/Price")->ActiveInHierarchy(), !ready);
    EXPECT_EQ(Root()->FindPath("HintPanel/Card/Offer1/VideoMark")->ActiveInHierarchy(), ready) << "the removal too";
    EXPECT_FALSE(Root()->FindPath("HintPanel/Card/Offer2")->FindPath("VideoMark")) << "the free shuffle has none";
    ASSERT_TRUE(TapPath("HintPanel/Card/Offer0"));
    RunFrames(2);
    engine::Object* video = E().KeptRoot()->FindPath("AdVideo");
    EXPECT_EQ(video && video->ActiveInHierarchy(), ready) << "the tap opens the video";
    EXPECT_EQ(Root()->FindPath("HintPanel/Card/Offer0")->GetComponent<engine::Animation>()->IsPlaying("Offer0_short"), !ready);
    EXPECT_EQ(Coins(), 40) << "nothing bought yet";
    if (!ready) continue;
    RunSeconds(LocalAds::kVideoLength + 1);  // watched to the end: 20 coins
    SettleCounter();
    EXPECT_EQ(Coins(), 40 + AdMAnager::kVideoReward);
    EXPECT_TRUE(DialogOpen("HintPanel")) << "the offers wait for the player";
    EXPECT_TRUE(Root()->FindPath("HintPanel/Card/Offer0/Price")->ActiveInHierarchy()) << "the reveal is paid for now";
    EXPECT_FALSE(Root()->FindPath("HintPanel/Card/Offer0/VideoMark")->ActiveInHierarchy());
    const std::u16string before = RowText();
    ASSERT_TRUE(TapPath("HintPanel/Card/Offer0"));
    RunSeconds(0.5);
    EXPECT_EQ(Coins(), 40 + AdMAnager::kVideoReward - 50);
    EXPECT_NE(RowText(), before) << "a letter revealed";
  }
}
