// Registers the game's scenes on an engine, by build index.
#pragma once

#include <engine/Engine.h>

#include "scenes/SceneKit.h"
#include "state/SceneIndex.h"

namespace scenes {

inline constexpr int kLanguageMenuScene = sceneindex::kLanguageMenu;
inline constexpr int kHomeScene = sceneindex::kHome;
inline constexpr int kLevelSelectScene = sceneindex::kLevelSelect;

void RegisterScenes(engine::Engine& engine, const scenekit::GameAssets& assets);

// The number of levels in the resource store: Level_0, Level_1, ... up to the first gap.
int LevelCount(const engine::Resources& resources);

}  // namespace scenes
