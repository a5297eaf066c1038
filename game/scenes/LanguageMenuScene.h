// The language menu (build index 0) and the click-sound object the menus share.
#pragma once

#include <engine/Engine.h>

#include "scenes/SceneKit.h"

namespace scenes {

// Adds the shared click sound ("soundgameobj"), kept across scene loads,
// unless a kept one exists already; so however often the menus open, there is
// only ever one. Every menu scene also gets its own SoundMain, which refreshes
// the sound switch as the scene opens.
void AddMenuSound(engine::Object& root, const scenekit::GameAssets& assets);

// One language button: its face takes the colour, its label the language's name.
// `face`: the picture of the button's face (a rounded shape the menu tints), or none for a plain one.
engine::Template LanguageButtonTemplate(engine::PictureRef face = {});
void BuildLanguageMenuScene(engine::Object& root, const scenekit::GameAssets& assets);

}  // namespace scenes
