// The level select (build index 2): a grid of level cells under the screen title.
#pragma once

#include <engine/Engine.h>

#include "scenes/SceneKit.h"

namespace scenes {

// The level cell: tinted background, thumbnail, label, progress slider, completed and lock marks.
engine::Template LevelCellTemplate(const scenekit::GameAssets& assets);
// `levels` cells, sized so that all of them fit on the screen.
void BuildLevelSelectScene(engine::Object& root, const scenekit::GameAssets& assets, int levels);

}  // namespace scenes
