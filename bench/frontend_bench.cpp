// Headless front-end figures at the 1080 x 1920 reference canvas, software
// renderer: milliseconds per frame and frames per second at rest and while
// the tiles pop in, text textures made while drawing (0 is the goal), time
// from start to the first drawn frame (goal: under 300 ms) and peak memory
// (goal: under 150 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include <frontend/SdlFrontend.h>

#include "GameHooks.h"

namespace {

constexpr float kStep = 1.0f / 60;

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
    options.level = 2;  // twelve photos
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
};

using Clock = std::chrono::steady_clock;

// Wall time per frame, measured around the timed loop (the reopenings of the intro benchmark are left out).
void Report(benchmark::State& state, long long frames, double seconds, long long textRenders) {
  state.counters["fps"] = frames / seconds;
  state.counters["ms_per_frame"] = seconds * 1000.0 / static_cast<double>(frames);
  state.counters["text_renders"] = static_cast<double>(textRenders);
  state.counters["peak_MB"] = PeakMegabytes();
}

// The scene after its intro: nothing moves, every label is cached.
void BM_FrameAtRest(benchmark::State& state) {
  Game game;
  if (!game.Start(state, 3)) return;
  for (int i = 0; i < 120; ++i) game.Frame();
  long long before = game.front.Stats().textRenders;
  long long frames = 0;
  auto start = Clock::now();
  for (auto _ : state) {
    game.Frame();
    ++frames;
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  Report(state, frames, seconds, game.front.Stats().textRenders - before);
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// While the tiles pop in (scaled labels, the intro routine): the scene is
// reopened whenever the intro is over, outside the timing.
void BM_FrameDuringIntro(benchmark::State& state) {
  Game game;
  if (!game.Start(state, 3)) return;
  constexpr int kIntroFrames = 70;  // 14 tiles, one every 0.07 s, and the last pop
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
