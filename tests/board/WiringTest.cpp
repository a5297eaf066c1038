// The scenes wire every field their components are given, and a field a
// builder forgot is named in an error as the component starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "PlayHarness.h"
#include "state/SceneIndex.h"

namespace {

class WiringTest : public PlayHarness {
 protected:
  std::string NeverWired() {
    std::string out;
    for (const engine::LogLine& line : E().log.Lines()) {
      if (line.text.find("never wired") != std::string::npos) out += line.text + "\n";
    }
    return out;
  }
};

// Every scene, with the dialogs a first level shows: nothing is left unwired.
TEST_F(WiringTest, TheGamesScenesWireEveryField) {
  Open(0);  // the first level opens with its rules
  ASSERT_TRUE(DialogOpen("ReglasPanel"));
  ASSERT_TRUE(Dismiss("ReglasPanel/Card/OkButton"));
  SolveCurrent();
  ASSERT_TRUE(DialogOpen("LevelComletedPanel"));
  ASSERT_TRUE(Dismiss("LevelComletedPanel/Card/NextButton"));
  ASSERT_TRUE(TapPath("BottomBar/HintButton"));
  RunSeconds(0.5);
  ASSERT_TRUE(DialogOpen("HintPanel"));
  for (int scene : {sceneindex::kLevelSelect, sceneindex::kHome, sceneindex::kLanguageMenu}) {
    E().scenes.LoadScene(scene);
    RunSeconds(0.5);
  }
  EXPECT_EQ(NeverWired(), "");
}

TEST_F(WiringTest, AFieldTheSceneForgotIsNamedAsTheComponentStarts) {
  const scenekit::GameAssets assets{std::filesystem::path(PW_ASSETS_DIR)};
  Open(1);
  ASSERT_EQ(NeverWired(), "");
  E().scenes.Register(scenes::kPlayScene, "play", [assets](engine::Object& root) {
    scenes::BuildPlayScene(root, assets);
    root.FindPath("PlayController")->GetComponent<MainLogic>()->RatePanel = nullptr;
  });
  E().scenes.LoadScene(scenes::kPlayScene);
  RunFrames(2);
  EXPECT_EQ(NeverWired(), "MainLogic on 'PlayController': the scene never wired 'RatePanel'\n");
}

}  // namespace
