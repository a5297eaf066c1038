// The home screen: the progress line and reset offer, the reset dialog, its buttons, the sound toggle, the back key and kept objects.
#include <gtest/gtest.h>

#include <settings/BuildSettings.h>

#include "MenuHarness.h"
#include "menus/DoNotDelete.h"
#include "menus/PanelWindow.h"
#include "menus/PlaySceneSettings.h"
#include "menus/ResetProgressPanelWindow.h"
#include "scenes/PlayScene.h"
#include "scenes/Scenes.h"
#include "sound/SoundButtonLogic.h"
#include "state/Translation.h"

using engine::Object;

namespace {

// The fixture content has four levels (Level_0 to Level_3).
constexpr int kFixtureLevels = 4;

}  // namespace

// Reaches the home screen the way a normal start does: the language menu opens first, finds a
// stored language and moves on by itself. The tests therefore see the language the menu took from
// the save file, not one set by hand.
class HomeSceneTest : public MenuHarness {
 protected:
  // Opens the home screen in `language` with `completed` levels of it done.
  void OpenHome(int language, int completed, const std::function<void(SaveValue&)>& edit = {}) {
    // The record has to be on disk before Start, because the language menu reads it while opening.
    // `edit` runs last, so a test can add to or override the language and the level count set
    // here.
    WriteSave([&](SaveValue& s) {
      s.lanindex = language;
      s.progress_ended_levels[static_cast<size_t>(language)] = completed;
      if (edit) edit(s);
    });
    Start(scenes::kLanguageMenuScene);
    Settle();
    // A failed ASSERT in a helper returns from the helper only, so the calling test still runs its
    // remaining lines.
    ASSERT_EQ(Scene(), scenes::kHomeScene);
  }
  // Needs the home scene to be open, as the path lookup is used without a null check. Fetch it
  // again after a scene change rather than keeping the pointer.
  PlaySceneSettings* Settings() { return Root()->FindPath("HomeController")->GetComponent<PlaySceneSettings>(); }
};

// `completed` is the raw count put into the save and may exceed the number of levels. `line` is
// the text expected after that count has been limited.
struct LineCase {
  const char* name;
  int language;
  int completed;
  const char* line;
  bool resetShown;
  const char* play;
};

class ProgressLine : public HomeSceneTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ProgressLine, ReadsLevelNOfTheContentsLevelsAndOffersTheResetOnlyWhenAllAreDone) {
  const LineCase& c = GetParam();
  OpenHome(c.language, c.completed);
  // The level count comes from the resources, so the screen must count the content itself rather
  // than carry a fixed number.
  EXPECT_EQ(Settings()->indexLevel, scenes::LevelCount(E().resources));
  EXPECT_EQ(TextAt("ProgressText"), c.line);
  EXPECT_EQ(At("ResetButton") != nullptr, c.resetShown);
  EXPECT_EQ(TextAt("PlayButton"), c.play);
  EXPECT_EQ(TextAt("LanguageButton"), engine::Utf16ToUtf8(Translation::language[static_cast<size_t>(c.language)]));
  // This label is checked in the rows where the button is hidden too, so it has to be set whether
  // or not the reset is offered.
  EXPECT_EQ(TextAt("ResetButton"), engine::Utf16ToUtf8(Translation::m_reset[static_cast<size_t>(c.language)]));
  EXPECT_EQ(TextAt("OurGamesButton"), engine::Utf16ToUtf8(Translation::ourgame[static_cast<size_t>(c.language)]));
}

// With four levels, a stored 3 reads "LEVEL 3 of 4" without a reset, while a stored 30 is limited
// to 4, reads "LEVEL 4 of 4" and offers the reset. The INT32_MAX row leaves no room for adding
// even one to the count before it is limited.
INSTANTIATE_TEST_SUITE_P(
    Home, ProgressLine,
    ::testing::Values(LineCase{"englishThreeDone", 0, 3, "LEVEL 3 of 4", false, "PLAY"},
                      LineCase{"russianAllDone", 2, kFixtureLevels, "УРОВЕНЬ 4 из 4", true, "ИГРАТЬ"},
                      LineCase{"germanNoneDone", 5, 0, "EBENE 0 von 4", false, "SPIEL"},
                      LineCase{"portugueseAllDone", 4, kFixtureLevels, "NÍVEL 4 de 4", true, "JOGAR"},
                      // Counts past the last level are every level done, shown as the level count.
                      LineCase{"englishPastTheLast", 0, 30, "LEVEL 4 of 4", true, "PLAY"},
                      LineCase{"englishTopOfTheRange", 0, INT32_MAX, "LEVEL 4 of 4", true, "PLAY"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HomeSceneTest, ResettingALanguageZeroesItAloneAndTheDialogCloses) {
  // Languages 2 and 0 both get progress and word lists, so a reset that reaches too far shows up
  // as well as one that clears too little. All four levels of language 2 are done, since otherwise
  // the reset button would not be offered.
  OpenHome(2, kFixtureLevels, [](SaveValue& s) {
    s.coins = 250;
    s.saveInt[2].Add(0);
    s.bighint[2].Add(0);
    s.randomhint[2].Add(u"1,");
    s.extraLetter[2].Add(u"ЖЩ");
    s.progress_ended_levels[0] = 2;
    s.saveInt[0].Add(-1);
    s.extraLetter[0].Add(u"QX");
  });
  ASSERT_EQ(At("ResetProgressPanel"), nullptr) << "hidden until asked for";
  ASSERT_TRUE(TapPath("ResetButton"));
  ASSERT_NE(At("ResetProgressPanel"), nullptr);
  RunSeconds(0.3);
  EXPECT_EQ(TextAt("ResetProgressPanel/Card/Title"), "ОЧИСТИТЬ");
  EXPECT_EQ(TextAt("ResetProgressPanel/Card/OkButton"), "ОК");
  EXPECT_EQ(TextAt("ResetProgressPanel/Card/Message"), "Все уровни\nбудут очищены!");
  // Taken through Root() before the tap, so that the play count can be read straight afterwards,
  // while the dialog is still closing.
  auto* panelSound = Root()->FindPath("ResetProgressPanel")->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(TapPath("ResetProgressPanel/Card/OkButton"));
  EXPECT_EQ(panelSound->playCount, 1) << "the dialog's own sound, with sound on";

  // The file is read before the closing clip has run out, so the reset must be written by the tap
  // and not by the end of the animation.
  const SaveValue saved = Saved();
  EXPECT_EQ(saved.progress_ended_levels[2], 0);
  EXPECT_EQ(saved.saveInt[2].Count(), 0);
  EXPECT_EQ(saved.bighint[2].Count(), 0);
  EXPECT_EQ(saved.randomhint[2].Count(), 0);
  EXPECT_EQ(saved.extraLetter[2].Count(), 0);
  EXPECT_EQ(saved.coins, 250);
  EXPECT_EQ(saved.lanindex, 2);
  EXPECT_EQ(saved.progress_ended_levels[0], 2) << "English is untouched";
  EXPECT_EQ(saved.saveInt[0].Count(), 1);
  EXPECT_EQ(saved.extraLetter[0][0], u"QX");
  // The open screen has to refresh without being loaded again: with 0 of 4 levels done, the reset
  // offer goes away at once.
  EXPECT_EQ(At("ResetButton"), nullptr);
  EXPECT_EQ(TextAt("ProgressText"), "УРОВЕНЬ 0 из 4");
  RunSeconds(0.4);
  EXPECT_EQ(At("ResetProgressPanel"), nullptr) << "the closing clip ends by hiding the dialog";

  // The next visit agrees with the file.
  E().scenes.LoadScene(scenes::kHomeScene);
  Settle();
  EXPECT_EQ(TextAt("ProgressText"), "УРОВЕНЬ 0 из 4");
  EXPECT_EQ(At("ResetButton"), nullptr);
}

TEST_F(HomeSceneTest, ClosingTheResetDialogChangesNothing) {
  // All levels are done so that the reset button can be tapped, and the sound is off so that the
  // same run also covers the silent dialog.
  OpenHome(0, kFixtureLevels, [](SaveValue& s) { s.sound = false; });
  ASSERT_TRUE(TapPath("ResetButton"));
  RunSeconds(0.3);
  auto* panelSound = Root()->FindPath("ResetProgressPanel")->GetComponent<engine::AudioSource>();
  ASSERT_TRUE(TapPath("ResetProgressPanel/Card/CloseButton"));
  EXPECT_EQ(panelSound->playCount, 0) << "silent with sound off";
  RunSeconds(0.4);
  EXPECT_EQ(At("ResetProgressPanel"), nullptr);
  EXPECT_NE(At("ResetButton"), nullptr);
  EXPECT_EQ(Saved().progress_ended_levels[0], kFixtureLevels);
}

TEST_F(HomeSceneTest, TheButtonsLeadToTheLevelSelectTheLanguageMenuAndTheDeveloperPage) {
  OpenHome(0, 1);
  ASSERT_TRUE(TapPath("OurGamesButton"));
  ASSERT_EQ(E().browser.opened.size(), 1u);
  // The expected address is put together from the same build settings and encoder, so the check
  // holds for a build with other values.
  EXPECT_EQ(E().browser.opened[0], std::string(settings::kStoreAddress) + "/store/apps/dev?id=" +
                                       panel::UrlEncode(settings::kDeveloperPageId));
  EXPECT_EQ(Scene(), scenes::kHomeScene);

  // Only the difference counts, because earlier taps may have clicked already. It is read before
  // Settle, while the home screen is still the one that was tapped.
  const size_t clicks = Clicks();
  ASSERT_TRUE(TapPath("PlayButton"));
  EXPECT_EQ(Clicks(), clicks + 1) << "the kept click sound plays on the home screen";
  Settle();
  EXPECT_EQ(Scene(), scenes::kLevelSelectScene);
  EXPECT_EQ(Saved().lanindex, 0);
}

TEST_F(HomeSceneTest, TheSoundToggleShowsTheSavedSwitchAndFlipsIt) {
  OpenHome(0, 0);
  Object* button = At("SoundButton");
  auto* logic = button->GetComponent<SoundButtonLogic>();
  // The component pointer stays good while this scene is open, and its picture is read anew after
  // each tap because the toggle swaps it.
  const engine::Image* icon = Root()->FindPath("SoundButton/Icon")->GetComponent<engine::Image>();
  ASSERT_TRUE(icon->picture);
  EXPECT_EQ(icon->picture->name, "sound_on");
  ASSERT_TRUE(TapPath("SoundButton"));
  EXPECT_EQ(icon->picture->name, "sound_off");
  EXPECT_FALSE(logic->active);
  EXPECT_FALSE(Saved().sound);
  // Three frames land in the middle of the pop, and half a second is enough to finish it. The
  // scale is then compared exactly, so the animation must end on 1 itself and not on a rounded
  // value near it.
  RunFrames(3);
  EXPECT_NE(button->LocalScale().x, 1.0f) << "the press pops the button";
  RunSeconds(0.5);
  EXPECT_EQ(button->LocalScale().x, 1.0f) << "and the pop ends at exactly its size";
  ASSERT_TRUE(TapPath("SoundButton"));
  EXPECT_EQ(icon->picture->name, "sound_on");
  EXPECT_TRUE(Saved().sound);

  // A later visit shows what the file says.
  TapPath("SoundButton");
  E().scenes.LoadScene(scenes::kHomeScene);
  Settle();
  // The icon is looked up again because loading the scene built new objects, and the earlier
  // pointers belong to the old ones.
  EXPECT_EQ(Root()->FindPath("SoundButton/Icon")->GetComponent<engine::Image>()->picture->name, "sound_off");
}

// The back key through the real scenes: play -> level select -> home -> quit; nothing in the language menu.
TEST_F(HomeSceneTest, TheBackKeyWalksDownToTheHomeScreenAndQuitsThere) {
  OpenHome(0, 0);
  const SaveValue before = Saved();
  // The level has to be chosen before the play scene loads, since the scene opens the level named
  // here.
  Translation::LevelIndex = 0;
  E().scenes.LoadScene(scenes::kPlayScene);
  Settle();
  for (int expected : {scenes::kLevelSelectScene, scenes::kHomeScene}) {
    E().input.PushBackKey();
    Settle();
    EXPECT_EQ(Scene(), expected);
    EXPECT_FALSE(E().scenes.QuitRequested());
  }
  E().input.PushBackKey();
  // One frame is enough here: the home screen asks to quit and no scene change has to settle.
  RunFrames(1);
  EXPECT_TRUE(E().scenes.QuitRequested());
  EXPECT_EQ(Saved().coins, before.coins);
  EXPECT_EQ(Saved().progress_ended_levels, before.progress_ended_levels);

  // A new run starts without the quit request of the last one. The plain record written next holds
  // no chosen language, so the menu stays open for the key press.
  Restart();
  WriteSave();
  Start(scenes::kLanguageMenuScene);
  E().input.PushBackKey();
  Settle();
  EXPECT_EQ(Scene(), scenes::kLanguageMenuScene);
  EXPECT_FALSE(E().scenes.QuitRequested());
  // The language menu has the lowest build index, so stepping down from it would ask for a scene
  // that does not exist and log this error.
  EXPECT_FALSE(E().log.ContainsError("no scene with build index"));
}

TEST_F(HomeSceneTest, AKeptObjectSurvivesASwitchAndItsSceneMakesAnotherWhenItOpensAgain) {
  WriteSave([](SaveValue& s) { s.lanindex = -1; });
  E().scenes.Register(1, "home", [](Object& root) { root.AddChild("home"); });
  OpenScene(0, [](Object& root) { root.AddChild("Keeper")->AddComponent<DoNotDelete>(); });
  RunFrames(1);
  E().scenes.LoadScene(1);
  RunFrames(2);
  EXPECT_NE(E().Find("Keeper"), nullptr);
  EXPECT_EQ(E().KeptRoot()->ChildCount(), 1u);
  E().scenes.LoadScene(0);
  RunFrames(2);
  // The first Keeper is still kept when scene 0 is built again and adds its own, so the count goes
  // from 1 to 2. DoNotDelete does not look for an earlier copy; a scene that wants just one must
  // check before building it.
  EXPECT_EQ(E().KeptRoot()->ChildCount(), 2u);
}

// The menus keep their click sound, and build it only when none is kept, so it never piles up.
TEST_F(HomeSceneTest, TheMenusKeepOneClickSoundHoweverOftenTheyOpen) {
  OpenHome(0, 0);
  for (int round = 0; round < 3; ++round) {
    // This button clears the stored language, so the menu stays open and a language has to be
    // picked again in each round.
    ASSERT_TRUE(TapPath("LanguageButton"));
    Settle();
    ASSERT_EQ(Scene(), scenes::kLanguageMenuScene);
    ASSERT_TRUE(TapPath("LanguageList/LanguageButton[0]"));
    Settle();
    ASSERT_EQ(Scene(), scenes::kHomeScene);
  }
  size_t kept = 0;
  // The comparison adds 0 or 1. Counting by name keeps other kept objects out of the result, which
  // must still be 1 after the menu and the home screen have each opened four times.
  for (size_t k = 0; k < E().KeptRoot()->ChildCount(); ++k) kept += E().KeptRoot()->GetChild(k)->Name() == "soundgameobj";
  EXPECT_EQ(kept, 1u);
}
