// The home screen (build index 1): progress, play, language, the developer page, the sound toggle and the reset dialog.
#pragma once

#include <engine/Engine.h>

#include "scenes/SceneKit.h"

namespace scenes {

// `levels` is the number of levels of the content, as on the level select.
void BuildHomeScene(engine::Object& root, const scenekit::GameAssets& assets, int levels);

}  // namespace scenes
