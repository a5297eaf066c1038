// The game's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
  int scene = -1;  // -1: the game's first scene
  int language = -1;
  int level = -1;
  std::filesystem::path dataDir;    // empty: SDL's per-user folder (a fresh temporary one headless)
  std::filesystem::path resources;  // content root
  std::optional<uint64_t> seed;     // none: random in a window, fixed headless
  bool headless = false;
  std::string ads = "local";  // local | none | no-fill
  std::filesystem::path script;
  int windowWidth = 540;
  int windowHeight = 960;
};

struct ParsedOptions {
  AppOptions options;
  // Set when the program should stop at once: 0 after --help, else an error code.
  std::optional<int> exitCode;
  std::string out;  // text for stdout (help)
  std::string err;  // text for stderr (what was wrong)
};

// `defaultResources` is the content shipped with the game.
ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::filesystem::path& defaultResources);

// "540x960" into its two sides (64 to 8192 each); false when it is not that shape.
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace app
