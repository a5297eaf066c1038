// Headless front-end figures at the 1080 x 1920 reference canvas, software
// renderer, on the shipped level pack's own pictures: milliseconds per frame
// and frames per second at rest (goal: at most 2 ms), with the hint dialog open
// (goal: at most 3 ms) and while the tiles pop in, text textures made while
// drawing (0 is the goal), time from start to the first drawn frame (goal:
// under 300 ms) and peak memory (goal: under 150 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <frontend/SdlFrontend.h>

#include "GameHooks.h"

namespace {

constexpr float kStep = 1.0f / 60;
constexpr double kGoalAtRestMs = 2.0;
constexpr double kGoalDialogMs = 3.0;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in kilobytes on Linux
}

struct Game {
  frontend::SdlFrontend front;
  std::unique_ptr<engine::Engine> engine;

  bool Start(benchmark::State& state, int scene) {
    frontend::FrontendConfig config;
    config.headless = true;
    config.assetsDir = PW_ASSETS_DIR;
    std::string error;
    if (!front.Init(config, error)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    // A fresh save each run, so the play scene always opens on the same level.
    auto data = std::filesystem::temp_directory_path() / "pw-frontend-bench";
    std::filesystem::remove_all(data);
    engine = std::make_unique<engine::Engine>(engine::EngineConfig{data, PW_BENCH_RESOURCES, 1});
    engine->log.SetCapture(true);
    front.Attach(*engine);
    app::GameOptions options;
    options.scene = scene;
    options.language = 0;
    options.level = 2;  // the third level of the pack: twenty photos
    options.headless = true;
    options.assetsDir = PW_ASSETS_DIR;
    app::RegisterScenes(*engine, options);
    engine->scenes.LoadScene(scene);
    Frame();
    return true;
  }
  void Frame() {
    engine->Frame(kStep);
    front.Draw();
  }
  // Taps the centre of the object at `path`, in the frame that follows.
  bool Tap(benchmark::State& state, const char* path) {
    engine::Object* o = engine->SceneRoot()->FindPath(path);
    if (!o) {
      state.SkipWithError((std::string("no object at ") + path).c_str());
      return false;
    }
    engine::Rect r = o->CanvasRect();
    engine->input.PushTap({r.x + r.w / 2, r.y + r.h / 2});
    Frame();
    return true;
  }
};

using Clock = std::chrono::steady_clock;

// Wall time per frame, measured around the timed loop (the reopenings of the intro benchmark are left out).
void Report(benchmark::State& state, long long frames, double seconds, long long textRenders, double goalMs = 0) {
  state.counters["fps"] = frames / seconds;
  state.counters["ms_per_frame"] = seconds * 1000.0 / static_cast<double>(frames);
  if (goalMs > 0) state.counters["goal_ms"] = goalMs;
  state.counters["text_renders"] = static_cast<double>(textRenders);
  state.counters["peak_MB"] = PeakMegabytes();
}

void TimeFrames(benchmark::State& state, Game& game, double goalMs) {
  long long before = game.front.Stats().textRenders;
  long long frames = 0;
  auto start = Clock::now();
  for (auto _ : state) {
    game.Frame();
    ++frames;
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  Report(state, frames, seconds, game.front.Stats().textRenders - before, goalMs);
}

// The scene after its intro: nothing moves, every label is cached.
void BM_FrameAtRest(benchmark::State& state) {
  Game game;
  if (!game.Start(state, 3)) return;
  for (int i = 0; i < 300; ++i) game.Frame();  // past the intro and its touch blocker
  TimeFrames(state, game, kGoalAtRestMs);
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hint dialog open over the board, once its opening clip is over: the
// board under its dimming layer does not move.
void BM_FrameWithDialogOpen(benchmark::State& state) {
  Game game;
  if (!game.Start(state, 3)) return;
  for (int i = 0; i < 300; ++i) game.Frame();  // past the intro and its touch blocker
  if (!game.Tap(state, "BottomBar/HintButton")) return;
  for (int i = 0; i < 60; ++i) game.Frame();
  engine::Object* panel = game.engine->SceneRoot()->FindPath("HintPanel");
  if (!panel || !panel->ActiveInHierarchy()) {
    state.SkipWithError("the hint dialog did not open");
    return;
  }
  TimeFrames(state, game, kGoalDialogMs);
}
BENCHMARK(BM_FrameWithDialogOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// While the tiles pop in (scaled labels, the intro routine): the scene is
// reopened whenever the intro is over, outside the timing.
void BM_FrameDuringIntro(benchmark::State& state) {
  Game game;
  if (!game.Start(state, 3)) return;
  constexpr int kIntroFrames = 70;  // most of the intro: photos and tiles, one every 0.07 s
  // One whole intro first, so the labels are in the cache as they are in play.
  for (int i = 0; i < kIntroFrames; ++i) game.Frame();
  long long before = game.front.Stats().textRenders;
  long long frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    if (frames % kIntroFrames == 0) {
      state.PauseTiming();
      game.engine->scenes.LoadScene(3);
      game.Frame();
      state.ResumeTiming();
    }
    auto start = Clock::now();
    game.Frame();
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++frames;
  }
  Report(state, frames, seconds, game.front.Stats().textRenders - before);
}
BENCHMARK(BM_FrameDuringIntro)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// From nothing to the first drawn frame: SDL, the fonts, the engine, the scene.
// Shutting down (closing the audio thread, SDL) is left out of the time.
void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto start = Clock::now();
    Game game;
    if (!game.Start(state, 3)) return;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
