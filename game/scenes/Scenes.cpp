// Registers the game's scenes on an engine, by build index.
#include "scenes/Scenes.h"

#include <algorithm>

#include <engine/Unicode.h>

#include "content/LevelContent.h"
#include "progress/SaveValue.h"
#include "scenes/PlayScene.h"
#include "state/Translation.h"

namespace scenes {

using engine::Object;
using engine::RectTransform;
using namespace scenekit;

int LevelCount(const engine::Resources& resources) {
  int n = 0;
  while (n < 1000 && resources.HasTextAssets(LevelContent::TextFolder(n))) ++n;
  return n;
}

namespace {

// A plain stand-in for the level select until the menus exist: it offers the
// level in progress of the active language.
void BuildLevelSelect(Object& root, engine::Engine& engine) {
  Panel(&root, "Background", RectTransform::Fill(), colors::kBackground);
  const size_t L = static_cast<size_t>(std::max(0, Translation::languageindex));
  Label(&root, "Title", RectTransform::At({0.5f, 0}, {0, 260}, {1000, 120}), std::u16string(Translation::m_chooseLevel[L]),
        72, colors::kText, engine::TextAnchor::MiddleCenter, true);
  SaveValue record(engine);
  record.LoadSave();
  int levels = LevelCount(engine.resources);
  int current = record.progress_ended_levels[L];
  if (levels > 0) current = std::min(current, levels - 1);
  std::u16string label = std::u16string(Translation::m_level[L]) + u" " + engine::Utf8ToUtf16(std::to_string(current + 1));
  Label(&root, "LevelText", RectTransform::At({0.5f, 0.5f}, {0, -120}, {900, 120}), label, 64, colors::kText);
  TextButton(&root, "PlayButton", RectTransform::At({0.5f, 0.5f}, {0, 80}, {460, 150}),
             std::u16string(Translation::m_play[L]), colors::kAccent, colors::kText, 64, [&engine, current] {
               Translation::LevelIndex = current;
               engine.scenes.LoadScene(kPlayScene);
             });
}

}  // namespace

void RegisterScenes(engine::Engine& engine, const GameAssets& assets) {
  engine.scenes.Register(kLevelSelectScene, "level select", [&engine](Object& root) { BuildLevelSelect(root, engine); });
  engine.scenes.Register(kPlayScene, "play", [assets](Object& root) { BuildPlayScene(root, assets); });
}

}  // namespace scenes
