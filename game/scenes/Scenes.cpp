// Registers the game's scenes on an engine, by build index.
#include "scenes/Scenes.h"

#include "content/LevelContent.h"
#include "scenes/HomeScene.h"
#include "scenes/LanguageMenuScene.h"
#include "scenes/LevelSelectScene.h"
#include "scenes/PlayScene.h"

namespace scenes {

using engine::Object;
using namespace scenekit;

// Counts upwards from 0 and stops at the first folder without text assets: with levels 0, 1, 2 and
// 4 the result is 3, and with no level 0 it is 0. The limit of 1000 bounds the loop.
int LevelCount(const engine::Resources& resources) {
  int n = 0;
  while (n < 1000 && resources.HasTextAssets(LevelContent::TextFolder(n))) ++n;
  return n;
}

// Builders keep their own copy of assets but refer to the engine, which must outlive them. Levels
// are counted whenever a builder runs, not at registration.
void RegisterScenes(engine::Engine& engine, const GameAssets& assets) {
  engine.scenes.Register(kLanguageMenuScene, "language menu",
                         [assets](Object& root) { BuildLanguageMenuScene(root, assets); });
  engine.scenes.Register(kHomeScene, "home", [&engine, assets](Object& root) {
    BuildHomeScene(root, assets, LevelCount(engine.resources));
  });
  engine.scenes.Register(kLevelSelectScene, "level select", [&engine, assets](Object& root) {
    BuildLevelSelectScene(root, assets, LevelCount(engine.resources));
  });
  engine.scenes.Register(kPlayScene, "play", [assets](Object& root) { BuildPlayScene(root, assets); });
}

}  // namespace scenes
