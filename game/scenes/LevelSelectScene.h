// The level select (build index 2): a grid of level cells under the screen title.
#pragma once

#include <engine/Engine.h>

#include "scenes/SceneKit.h"

namespace scenes {

// The level cell: tinted background, thumbnail, label, progress slider, completed and lock marks.
// `face`: the rounded face of the cell's size, or none for square corners.
engine::Template LevelCellTemplate(const scenekit::GameAssets& assets, engine::PictureRef face = {});
// `levels` cells, sized so that all of them fit on the screen.
void BuildLevelSelectScene(engine::Object& root, const scenekit::GameAssets& assets, int levels);

}  // namespace scenes
