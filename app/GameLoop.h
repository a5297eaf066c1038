// Runs the game: the front end, the engine, the first scene, then the frame
// loop or a play script.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "Options.h"

namespace app {

struct RunPaths {
  std::string assetsDir;  // folder of fonts/ (see FrontendConfig)
};

// Fixed frame step of headless runs and of play scripts.
inline constexpr float kFixedStep = 1.0f / 60;

// The process exit code: 0 when the game ended normally or the script passed.
int RunGame(const AppOptions& options, const RunPaths& paths, std::chrono::steady_clock::time_point started);

}  // namespace app
