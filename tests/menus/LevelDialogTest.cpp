// The level dialogs in the real play scene: texts by language, the rate link, sounds, closing.
#include <gtest/gtest.h>

#include <algorithm>

#include <settings/BuildSettings.h>

#include "PlayHarness.h"
#include "menus/LevelComletedPanelWindow.h"
#include "menus/PanelWindow.h"
#include "menus/RatePanelWindow.h"
#include "menus/ReglasPanelWindow.h"
#include "sound/SoundMain.h"

using engine::Object;

class LevelDialogTest : public PlayHarness {
 protected:
  // Returns the text in UTF-16 as it is stored. The path must name the object that holds the Text,
  // hence the "/Text" at the end of the button paths.
  std::u16string TextAt(const std::string& path) { return Root()->FindPath(path)->GetComponent<engine::Text>()->text; }
  // Solves every word of the open level, leaving the last word-solved dialog open.
  void SolveLevel() {
    const int words = static_cast<int>(Pool()->textingame.size());
    for (int k = 0; k < words; ++k) {
      SolveCurrent();
      // NEXT is left alone after the last word, because there it leaves for the level select and
      // the dialogs to be checked would be gone. For a level of five words it is tapped four
      // times.
      if (k + 1 < words) {
        ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
      }
    }
  }
};

TEST_F(LevelDialogTest, TheRulesSpeakRussianAndCloseWithTheirClip) {
  Open(0, 2);
  ASSERT_TRUE(DialogOpen("ReglasPanel"));
  EXPECT_EQ(TextAt("ReglasPanel/Card/OkButton/Text"), u"ОК") << "the Cyrillic ok, upper-cased";
  EXPECT_EQ(TextAt("ReglasPanel/Card/Title"), u"ПРАВИЛА");
  EXPECT_EQ(TextAt("ReglasPanel/Card/Body"), std::u16string(Translation::m_helpText[2]));
  ASSERT_TRUE(TapPath("ReglasPanel/Card/OkButton"));
  EXPECT_TRUE(DialogOpen("ReglasPanel")) << "the closing clip plays first";
  RunSeconds(0.3);
  EXPECT_FALSE(DialogOpen("ReglasPanel"));
  // Reads the latest sound, so the dialog's own must come after the click of the button, if there
  // is one.
  EXPECT_EQ(E().audio.played.back(), "panel") << "the dialog's own sound, with sound on";
}

TEST_F(LevelDialogTest, SpanishPraiseIsOneOfFiveAndTheNextButtonSpeaksSpanish) {
  Open(1, 3);
  std::vector<std::u16string> seen;
  SolveCurrent();
  auto* window = Root()->FindPath("LevelComletedPanel")->GetComponent<LevelComletedPanelWindow>();
  ASSERT_EQ(window->Praise(3).size(), 5u);
  EXPECT_EQ(window->Praise(0).size(), 4u);
  // The German list ends in an English phrase, so this is the expected text and not a missing
  // translation.
  EXPECT_EQ(window->Praise(5).back(), u"Good job!");
  // If the five praises are equally likely, one given praise stays out of 60 draws with a chance
  // of 0.8 to the power of 60, about 1.5 in a million, so the check that all five appear
  // practically never fails by luck.
  for (int i = 0; i < 60; ++i) {
    window->TextRandom();
    seen.push_back(TextAt("LevelComletedPanel/Card/Praise"));
  }
  // Iterators from separate calls are compared, so Praise has to return a reference to one stored
  // list. A copy per call would make this comparison invalid.
  for (auto& p : seen) EXPECT_NE(std::find(window->Praise(3).begin(), window->Praise(3).end(), p), window->Praise(3).end());
  // unique drops only neighbouring repeats, so the list must be sorted before the distinct praises
  // are counted.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 5) << "every praise comes up";
  EXPECT_EQ(TextAt("LevelComletedPanel/Card/NextButton/Text"), u"SIGUIENTE");
}

TEST_F(LevelDialogTest, RatingOnceOpensTheStorePageAndNoLaterLevelAsksAgain) {
  // Completing this level brings up the rate dialog over the word-solved dialog, which is still
  // there for NEXT afterwards.
  Open(10);
  SolveLevel();
  ASSERT_TRUE(DialogOpen("RatePanel"));
  EXPECT_EQ(TextAt("RatePanel/Card/Title"), u"RATE");
  EXPECT_EQ(TextAt("RatePanel/Card/CloseButton/Text"), u"CLOSE");
  ASSERT_TRUE(Dismiss("RatePanel/Card/RateButton"));
  ASSERT_EQ(E().browser.opened.size(), 1u);
  EXPECT_EQ(E().browser.opened[0], std::string(settings::kStoreAddress) + "/store/apps/details?id=" +
                                       panel::UrlEncode(settings::kStoreId));
  EXPECT_TRUE(Saved().rate);
  EXPECT_FALSE(DialogOpen("RatePanel"));
  ASSERT_TRUE(TapPath("LevelComletedPanel/Card/NextButton"));
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene) << "NEXT after the last word";

  // The level completed again after the scene was left and opened anew (the
  // fixtures end at level 10): the record says the player rated, so no dialog.
  Translation::LevelIndex = 10;
  E().scenes.LoadScene(scenes::kPlayScene);
  RunFrames(2);
  WaitForIntro();
  SolveLevel();
  EXPECT_FALSE(DialogOpen("RatePanel"));
  // Shows that the level really was completed again, so the missing rate dialog is due to the
  // saved answer and not to an unfinished level.
  EXPECT_TRUE(DialogOpen("LevelComletedPanel"));
}

TEST_F(LevelDialogTest, DialogSoundsFollowTheSavedSwitch) {
  Open(0, 0, [](SaveValue& s) { s.sound = false; });
  const size_t before = E().audio.played.size();
  auto* rules = Root()->FindPath("ReglasPanel")->GetComponent<ReglasPanelWindow>();
  rules->SoundPlay();
  EXPECT_EQ(E().audio.played.size(), before) << "sound off: silent";
  // The whole record is read, changed in one field and written back. The dialog was built with
  // sound off, so the second SoundPlay is heard only if it looks at the save on each call.
  SaveValue s = Saved();
  s.sound = true;
  s.ValueSave();
  rules->SoundPlay();
  ASSERT_EQ(E().audio.played.size(), before + 1);
  EXPECT_EQ(E().audio.played.back(), "panel");
}

TEST_F(LevelDialogTest, ClosingTheWordSolvedDialogLeavesForTheLevelSelect) {
  Open(1);
  SolveCurrent();
  // Closing counts as leaving the level even with words still open: only one of the five has been
  // solved here.
  Root()->FindPath("LevelComletedPanel")->GetComponent<LevelComletedPanelWindow>()->Close();
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
}

TEST(UrlEncodeTest, KeepsUnreservedCharactersAndEscapesTheRest) {
  EXPECT_EQ(panel::UrlEncode("com.photo-words_app~1"), "com.photo-words_app~1");
  // Escaping works on UTF-8 bytes, so é becomes the two escapes %C3%A9. A space becomes %20 and
  // not a plus sign.
  EXPECT_EQ(panel::UrlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
  // The address ends in a slash and the page path begins with one, and they must join with a
  // single slash between them.
  EXPECT_EQ(panel::StoreUrl("https://store.example/", "/store/apps/details", "x y"),
            "https://store.example/store/apps/details?id=x%20y");
}
