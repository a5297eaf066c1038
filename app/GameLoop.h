// Runs the game: the front end, the engine, the first scene, then the frame
// loop or a play script.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <engine/Engine.h>
#include <frontend/SdlFrontend.h>

#include "Options.h"

namespace app {

struct RunPaths {
  std::string assetsDir;  // folder of fonts/ (see FrontendConfig)
};

// Fixed frame step of headless runs and of play scripts.
inline constexpr float kFixedStep = 1.0f / 60;

struct WindowLoopLimits {
  // Return after this long (benchmarks); empty: until the game quits or the window closes.
  std::optional<std::chrono::steady_clock::duration> stopAfter;
};

// The windowed frame loop: a frame per pass, the canvas drawn only when
// something drawn changed, and at rest a sleep until the next event or the
// next due routine.
void PlayInWindow(engine::Engine& e, frontend::SdlFrontend& front, const WindowLoopLimits& limits = {});

// The process exit code: 0 when the game ended normally or the script passed.
int RunGame(const AppOptions& options, const RunPaths& paths, std::chrono::steady_clock::time_point started);

}  // namespace app
