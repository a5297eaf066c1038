// The hand-over point between the application and the game: the scenes the
// window shows and the game components' fields in scene dumps. DemoScenes.cpp
// implements both with a demo until the game's own scenes replace it.
#pragma once

#include <filesystem>

#include <engine/Engine.h>
#include <script/SceneDump.h>

namespace app {

// What the command line asks of the game.
struct GameOptions {
  int scene = 0;         // build index opened first (--scene)
  int language = -1;     // --language, -1 when not given
  int level = -1;        // --level, -1 when not given
  bool headless = false;
};

// Registers every scene of the game on the engine by build index (the
// application opens `options.scene` afterwards) and sets the state the first
// scene needs from the options.
void RegisterScenes(engine::Engine& engine, const GameOptions& options);

// Adds the key fields of the game's components to scene dumps.
void RegisterDumpers(script::DumpRegistry& registry);

}  // namespace app
