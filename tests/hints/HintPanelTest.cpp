// The hint offer dialog in the real play scene: opened from the hint button, its texts, its rows and its sound.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "hints/HintPanelWindow.h"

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
