// The guide of the first word: the pointing hand above the board, below what covers it.
#pragma once

#include <engine/Engine.h>

#include "scenes/SceneKit.h"

class FirstWordGuide;
class MainLogic;
class CreateButtonWithText;
class CreateButtonEmptyLetters;

namespace scenes {

// The hand's size in canvas px; it points up (or down), its fingertip near the top (the bottom).
inline constexpr engine::Vec2 kGuideHand{136, 136};

// Adds the guide's layer to `root`; the caller adds what hides it (`blockers`).
FirstWordGuide* BuildFirstWordGuide(engine::Object& root, const scenekit::GameAssets& assets, MainLogic* mainLogic,
                                    CreateButtonWithText* tiles, CreateButtonEmptyLetters* row);

}  // namespace scenes
