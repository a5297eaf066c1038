// The application: front end, engine and scenes, then the frame loop or a play script.
//
// One pass of the loop: window and input events → engine frame (see the
// frame order in engine/Engine.h) → draw and present, when something drawn
// changed. Headless runs and scripts use a fixed step; a window is paced by
// draw::FramePacer: the measured time, capped so that a stall does not jump
// the game ahead; at rest a sleep until the next event or the next due
// routine, whose time is game time however it ends.
#include "GameLoop.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <system_error>

#include <draw/FramePacing.h>
#include <frontend/SdlFrontend.h>
#include <script/ScriptRunner.h>

#include "GameHooks.h"
#include "HeadlessFolder.h"

namespace app {

namespace {

// Play scripts are short text files; a larger file is not a script.
constexpr std::uintmax_t kMaxScriptBytes = 4u << 20;

// In the background the game waits for the event that brings it back.
constexpr double kPausedWait = std::numeric_limits<double>::infinity();

class FrontendHost : public script::ScriptHost {
 public:
  FrontendHost(engine::Engine& e, frontend::SdlFrontend& f) : engine(e), front(f) {}

  bool RunFrame() override {
    if (!front.PollEvents()) return false;
    while (front.Paused()) {
      front.WaitForEvent(kPausedWait);
      if (!front.PollEvents()) return false;
    }
    engine.Frame(kFixedStep);
    // The canvas is redrawn only when something drawn changed, so simulated
    // time at rest costs engine frames only, and screenshots stay exact.
    front.Refresh();
    return true;
  }
  float FrameStep() const override { return kFixedStep; }
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override {
    return front.SaveScreenshot(file, error);
  }
  bool Resize(int width, int height, std::string& error) override {
    (void)error;
    front.Resize(width, height);
    return true;
  }

 private:
  engine::Engine& engine;
  frontend::SdlFrontend& front;
};

// Reads up to the bound and no further, so a device or a pipe (/dev/null, a
// shell's <(...)) works like a file, and an endless one cannot fill memory.
bool ReadScript(const std::filesystem::path& file, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read the script '" + file.string() + "': " + std::strerror(errno);
    return false;
  }
  text.clear();
  char chunk[16384];
  while (in) {
    in.read(chunk, sizeof chunk);
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
      error = "the script '" + file.string() + "' is too large to be a play script";
      return false;
    }
  }
  if (in.bad()) {
    error = "cannot read the script '" + file.string() + "'";
    return false;
  }
  return true;
}

std::string RegisteredList(const engine::Engine& e) {
  std::string list;
  for (int i = 0; i < 100; ++i) {
    if (!e.scenes.IsRegistered(i)) continue;
    list += (list.empty() ? "" : ", ") + std::to_string(i);
  }
  return list.empty() ? "none" : list;
}

void Fail(const std::string& message) { std::fprintf(stderr, "photowords: %s\n", message.c_str()); }

}  // namespace

void PlayInWindow(engine::Engine& e, frontend::SdlFrontend& front, const WindowLoopLimits& limits) {
  using clock = std::chrono::steady_clock;
  const auto begin = clock::now();
  auto seconds = [begin] { return std::chrono::duration<double>(clock::now() - begin).count(); };
  auto left = [&] {
    return limits.stopAfter ? std::chrono::duration<double>(*limits.stopAfter).count() - seconds() : draw::kNever;
  };
  draw::FramePacer pacer;
  while (front.PollEvents() && !e.scenes.QuitRequested()) {
    if (left() <= 0) return;
    const draw::FrameStep step = pacer.Begin({seconds(), false, front.Paused(), front.TakeResumed()});
    if (!step.run) {
      front.WaitForEvent(limits.stopAfter ? draw::kFrameSeconds : kPausedWait);
      continue;
    }
    e.Frame(step.dt, step.rest);
    const bool drew = front.Refresh();
    if (e.scenes.QuitRequested()) return;
    const draw::FrameWake wake = pacer.End({seconds(), e.AtRest(), e.NextWakeTime() - e.time.time, e.DrawnChanged()});
    // Vsync paces the passes that present; the others wait out their slot.
    if (wake.animate && drew) continue;
    const double wait = std::min(wake.at - seconds(), left());
    if (wake.animate && wait <= 0) continue;
    front.WaitForEvent(wait);
  }
}

int RunGame(const AppOptions& options, const RunPaths& paths, std::chrono::steady_clock::time_point started) {
  // Read and check the script before anything opens, so a typo costs nothing.
  script::ParsedScript parsedScript;
  if (!options.script.empty()) {
    std::string text, error;
    if (!ReadScript(options.script, text, error)) {
      Fail(error);
      return 2;
    }
    parsedScript = script::ParseScript(text);
    if (parsedScript.error) {
      Fail(options.script.string() + ":" + std::to_string(parsedScript.error->line) + ": " +
           parsedScript.error->message);
      return 1;
    }
  }

  frontend::SdlFrontend front;
  frontend::FrontendConfig config;
  config.headless = options.headless;
  config.windowWidth = options.windowWidth;
  config.windowHeight = options.windowHeight;
  config.assetsDir = paths.assetsDir;
  std::string error;
  if (!front.Init(config, error)) {
    Fail(error);
    return 1;
  }

  std::optional<HeadlessFolder> scratch;
  std::filesystem::path dataDir = options.dataDir;
  if (dataDir.empty() && options.headless) {
    scratch.emplace();
    if (scratch->path.empty()) {
      Fail("cannot make a temporary data folder; give one with --data-dir");
      return 1;
    }
    dataDir = scratch->path;
  }
  if (dataDir.empty()) {
    std::string pref = frontend::SdlFrontend::PrefPath(error);
    if (pref.empty()) {
      Fail(error + "; give a folder with --data-dir");
      return 1;
    }
    dataDir = pref;
  }
  uint64_t seed = options.seed ? *options.seed : options.headless ? 1 : std::random_device{}();

  engine::Engine e({dataDir, options.resources, seed});
  // However the run ends (a quit, the script's end, a failed script), what a
  // refused write still holds gets one more try to reach the disk.
  struct RetryAtEnd {
    engine::Engine& e;
    ~RetryAtEnd() { e.files.RetryHeld("before the game ended"); }
  } retryAtEnd{e};
  // A shipped game's terminal stays quiet; the lines are still written to the log.
  e.log.echoInfo = options.headless || options.verbose;
  front.Attach(e);
  e.SetSafeArea({options.safeArea[0], options.safeArea[1], options.safeArea[2], options.safeArea[3]});
  script::DumpRegistry dumpers = script::DumpRegistry::WithEngineWidgets();
  RegisterDumpers(dumpers);
  GameOptions game;
  game.scene = options.scene;
  game.language = options.language;
  game.level = options.level;
  game.headless = options.headless;
  game.playersFolder = options.dataDir.empty() && !options.headless;
  game.ads = options.ads;
  game.assetsDir = paths.assetsDir;
  if (!OpenSaveFolder(e, game, error)) {
    Fail(error);
    return 1;
  }
  const int first = RegisterScenes(e, game);
  if (!e.scenes.IsRegistered(first)) {
    Fail("--scene " + std::to_string(first) + ": no scene has that build index (there are: " + RegisteredList(e) +
         ")");
    return 2;
  }
  e.scenes.LoadScene(first);
  e.Frame(kFixedStep);
  front.Refresh();
  auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  char line[96];
  std::snprintf(line, sizeof line, "Front end: first frame drawn %.0f ms after start", ms);
  e.log.Info(line);

  if (!options.script.empty()) {
    FrontendHost host(e, front);
    script::ScriptRunner runner(e, host, dumpers);
    script::RunResult result = runner.Run(parsedScript.commands);
    if (!result.ok) {
      Fail(options.script.string() + ":" + std::to_string(result.line) + ": " + result.message);
      return 1;
    }
    e.log.Info("Script: " + std::to_string(result.commandsRun) + " commands passed");
  }
  if (!options.headless && !e.scenes.QuitRequested()) PlayInWindow(e, front);
  return 0;
}

}  // namespace app
