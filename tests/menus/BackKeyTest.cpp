// The back key: down the scene order from the play scene, out of the game from the home screen.
#include <gtest/gtest.h>

#include "PlayHarness.h"
#include "menus/ApplicationExitAndroid.h"

using engine::Object;

namespace {

struct BackCase {
  const char* name;
  int scene;               // where the key is pressed
  bool lowerRegistered;    // whether the scene below it exists
  int expectedScene;       // the scene open afterwards
  bool quits;
};

void WithHandler(Object& root) { root.AddChild("BackKey")->AddComponent<ApplicationExitAndroid>(); }

}  // namespace

class BackKeyTable : public testing_support::EngineFixture, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTable, LeadsOneSceneDownOrOutOfTheGame) {
  const BackCase& c = GetParam();
  for (int index = 0; index <= 3; ++index) {
    const bool missing = index == c.scene - 1 && !c.lowerRegistered;
    if (index != c.scene && !missing) E().scenes.Register(index, "other", WithHandler);
  }
  OpenScene(c.scene, WithHandler);
  RunFrames(2);
  ASSERT_EQ(E().scenes.ActiveSceneIndex(), c.scene);
  RunFrames(1);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), c.scene) << "nothing without the key";
  E().input.PushBackKey();
  RunFrames(2);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), c.expectedScene);
  EXPECT_EQ(E().scenes.QuitRequested(), c.quits);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, BackKeyTable,
    ::testing::Values(BackCase{"playToLevelSelect", 3, true, 2, false},
                      BackCase{"levelSelectToHome", 2, true, 1, false},
                      BackCase{"levelSelectWithoutAHomeQuits", 2, false, 2, true},
                      BackCase{"homeQuits", 1, true, 1, true},
                      BackCase{"languageMenuDoesNothing", 0, false, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

class BackKeyTest : public PlayHarness {};

// The real scenes carry the handler: from a level in play to the level select,
// on to the home screen and out of the game, without touching progress.
TEST_F(BackKeyTest, ThePlaySceneGoesToTheLevelSelectThenHomeWhichEndsTheGame) {
  Open(1);
  ASSERT_TRUE(Spell(Word().substr(0, 1)));
  const SaveValue before = Saved();
  E().input.PushBackKey();
  RunFrames(2);
  ASSERT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
  ASSERT_NE(Root()->FindPath("LevelGrid"), nullptr);
  EXPECT_FALSE(E().scenes.QuitRequested());
  RunFrames(1);
  E().input.PushBackKey();
  RunFrames(2);
  ASSERT_EQ(E().scenes.ActiveSceneIndex(), scenes::kHomeScene);
  EXPECT_FALSE(E().scenes.QuitRequested());
  RunFrames(1);
  E().input.PushBackKey();
  RunFrames(2);
  EXPECT_TRUE(E().scenes.QuitRequested());
  const SaveValue after = Saved();
  EXPECT_EQ(after.coins, before.coins);
  EXPECT_EQ(after.saveInt[0], before.saveInt[0]);
  EXPECT_EQ(after.progress_ended_levels, before.progress_ended_levels);
}

// The on-screen back control, for a window or a browser without a back key:
// a tap on it does what the key does, and a dialog over the screen covers it.
TEST_F(BackKeyTest, TheBackControlsOfThePlaySceneAndTheLevelSelectDoWhatTheKeyDoes) {
  Open(0);  // the first level opens with its rules over the board
  ASSERT_TRUE(DialogOpen("ReglasPanel"));
  EXPECT_FALSE(TapPath("TopBar/BackButton")) << "the rules dialog covers it";
  RunFrames(2);
  ASSERT_EQ(E().scenes.ActiveSceneIndex(), scenes::kPlayScene);
  ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
  ASSERT_TRUE(Spell(Word().substr(0, 1)));
  const SaveValue before = Saved();

  Object* back = Root()->FindPath("TopBar/BackButton");
  ASSERT_NE(back, nullptr);
  EXPECT_GE(back->CanvasRect().w, 126);
  EXPECT_GE(back->CanvasRect().h, 126);
  ASSERT_TRUE(Tap(back));
  RunFrames(2);
  ASSERT_EQ(E().scenes.ActiveSceneIndex(), scenes::kLevelSelectScene);
  ASSERT_TRUE(TapPath("BackButton"));
  RunFrames(2);
  EXPECT_EQ(E().scenes.ActiveSceneIndex(), scenes::kHomeScene);
  EXPECT_FALSE(E().scenes.QuitRequested());
  const SaveValue after = Saved();
  EXPECT_EQ(after.coins, before.coins);
  EXPECT_EQ(after.saveInt[0], before.saveInt[0]);
}
