// The game's command line.
#pragma once

#include <array>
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
  // Info lines echoed to stderr in a window too (headless runs always echo them).
  bool verbose = false;
  std::string ads = "local";  // local | none | no-fill
  std::filesystem::path script;
  // The screen's size; headless runs take its shape too.
  int windowWidth = 540;
  int windowHeight = 960;
  // Insets kept free of controls, canvas units: top, right, bottom, left.
  std::array<float, 4> safeArea{0, 0, 0, 0};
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
// "TOP,RIGHT,BOTTOM,LEFT" in canvas units, whole numbers from 0 to 1000; false when it is not that shape.
bool ParseSafeArea(const std::string& text, std::array<float, 4>& insets);

}  // namespace app
