// The hand-over point between the application and the game: the scenes the
// window shows and the game components' fields in scene dumps (GameScenes.cpp).
#pragma once

#include <filesystem>
#include <string>

#include <engine/Engine.h>
#include <script/SceneDump.h>

namespace app {

// What the command line asks of the game.
struct GameOptions {
  int scene = -1;        // build index opened first (--scene), -1 when not given
  int language = -1;     // --language, -1 when not given
  int level = -1;        // --level, -1 when not given
  bool headless = false;
  std::string ads = "local";  // --ads: local, none or no-fill
  std::filesystem::path assetsDir;  // the game's fonts and sounds
};

// Registers every scene of the game on the engine by build index and sets the
// state the first scene needs from the options and the save file. Returns the
// build index to open first: `options.scene` when given, else the game's first scene.
int RegisterScenes(engine::Engine& engine, const GameOptions& options);

// Adds the key fields of the game's components to scene dumps.
void RegisterDumpers(script::DumpRegistry& registry);

}  // namespace app
