// The back key: one screen down the scene order, and out of the game from the home screen.
#include "menus/ApplicationExitAndroid.h"

#include "ads/AdMAnager.h"
#include "state/SceneIndex.h"

namespace {

constexpr int32_t kHomeScene = sceneindex::kHome;
constexpr int32_t kPlayScene = sceneindex::kPlay;

}  // namespace

void ApplicationExitAndroid::Start() { indexScene = GetEngine().scenes.ActiveSceneIndex(); }

void ApplicationExitAndroid::Update() {
  if (GetEngine().input.GetBackKeyDown()) Back();
}

void ApplicationExitAndroid::Back() {
  engine::Engine& e = GetEngine();
  // A tap may come before the first frame's Start.
  if (!IsStarted()) indexScene = e.scenes.ActiveSceneIndex();
  if (indexScene != kHomeScene && indexScene > 0) {
    // Until a lower screen exists the lowest one there is ends the game, as
    // the home screen does, rather than leaving the key without effect.
    if (e.scenes.IsRegistered(indexScene - 1)) {
      e.scenes.LoadScene(indexScene - 1);
    } else {
      e.scenes.Quit();
    }
  }
  if (indexScene == kHomeScene) e.scenes.Quit();
  if (indexScene == kPlayScene) AdMAnager::instance.HideBanner();
}
