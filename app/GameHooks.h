// The hand-over point between the application and the game: the scenes the
// window shows and the game components' fields in scene dumps (GameScenes.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <engine/Engine.h>
#include <script/SceneDump.h>

namespace app {

// What the command line asks of the game.
struct GameOptions {
  int scene = -1;        // build index opened first (--scene), -1 when not given
  int language = -1;     // --language, -1 when not given
  int level = -1;        // --level, -1 when not given
  bool headless = false;
  // The save folder is the player's own (no --data-dir, not headless).
  bool playersFolder = false;
  std::string ads = "local";  // --ads: local, none or no-fill
  std::filesystem::path assetsDir;  // the game's fonts and sounds
};

// Makes the data folder the game's for this run, before any scene: takes its
// lock (false when another game holds it), removes what a killed write left,
// refuses a --level other than the level in progress on the player's own
// folder (its solves would land in that level's entries), and sets up the
// notice that tells the player when progress cannot be saved. On false,
// `error` says why and the game must not start.
bool OpenSaveFolder(engine::Engine& engine, const GameOptions& options, std::string& error);

// Registers every scene of the game on the engine by build index and sets the
// state the first scene needs from the options and the save file. Returns the
// build index to open first: `options.scene` when given, else the game's first scene.
int RegisterScenes(engine::Engine& engine, const GameOptions& options);

// The one rule for a whole number given to the game (command line, page
// query): decimal digits only, no sign, blank or base prefix, within [lo, hi].
std::optional<std::uint64_t> WholeNumber(std::string_view text, std::uint64_t lo, std::uint64_t hi);

// Adds the key fields of the game's components to scene dumps.
void RegisterDumpers(script::DumpRegistry& registry);

}  // namespace app
