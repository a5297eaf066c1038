// The play scene (build index 3): photo board, answer row, tile pool, labels and the level's dialogs.
#pragma once

#include <engine/Engine.h>

#include "scenes/SceneKit.h"
#include "state/SceneIndex.h"

namespace scenes {

inline constexpr int kPlayScene = sceneindex::kPlay;

void BuildPlayScene(engine::Object& root, const scenekit::GameAssets& assets);

// Where a strip `height` high fits on the play scene without covering a
// control: the gap between the tile pool and the bottom bar, across the word board.
engine::Rect PlayNoticeBand(const engine::Screen& screen, float height);

// The largest photo cell the board draws, and how far the outline around a
// photo's picture reaches past its shape (canvas units).
inline constexpr float kLargestPhotoCell = 260;
inline constexpr float kPhotoOutline = 3;

// Templates of the play scene, exposed for tests.
engine::Template TileTemplate();
engine::Template SlotTemplate(const scenekit::GameAssets& assets);
engine::Template PhotoCellTemplate(const scenekit::GameAssets& assets);

}  // namespace scenes
