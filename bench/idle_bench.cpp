// Frames drawn and CPU time while the game sits at rest in a real window:
// every scene on the shipped pack, each left alone for ten seconds after it
// settled, with the idle-aware loop and, for the play scene and the level
// select, with a loop that draws every pass (as the game did before). Needs a display;
// scripts/bench-idle runs it under Xvfb.
//
// Goals, printed beside the figures: 0 frames drawn and under 1% of a core.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <frontend/SdlFrontend.h>

#include "GameHooks.h"
#include "GameLoop.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kSettle = std::chrono::seconds(4);   // the photo intro and the rules dialog
constexpr auto kMeasure = std::chrono::seconds(10);
constexpr double kGoalCorePercent = 1.0;

// CPU time of the whole process (every thread: the audio thread and the driver's too).
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The loop the game ran before: a frame, a draw and a present on every pass.
void DrawEveryPass(engine::Engine& e, frontend::SdlFrontend& front, Clock::duration limit) {
  const auto begin = Clock::now();
  auto last = begin;
  while (front.PollEvents() && Clock::now() - begin < limit) {
    auto now = Clock::now();
    e.Frame(std::chrono::duration<float>(now - last).count());
    last = now;
    front.Draw();
    front.Present();
  }
}

struct Figures {
  long long frames = 0;
  double corePercent = 0;
};

enum class Loop { IdleAware, DrawEveryPass };

bool Measure(int scene, Loop loop, Figures& out) {
  frontend::SdlFrontend front;
  frontend::FrontendConfig config;
  config.assetsDir = PW_ASSETS_DIR;
  std::string error;
  if (!front.Init(config, error)) {
    std::fprintf(stderr, "bench_idle: %s\n", error.c_str());
    return false;
  }
  auto data = std::filesystem::temp_directory_path() / "pw-idle-bench";
  std::filesystem::remove_all(data);
  engine::Engine e({data, PW_BENCH_RESOURCES, 1});
  e.log.SetCapture(true);
  front.Attach(e);
  app::GameOptions options;
  options.scene = scene;
  options.language = 0;
  options.assetsDir = PW_ASSETS_DIR;
  app::RegisterScenes(e, options);
  e.scenes.LoadScene(scene);
  app::PlayInWindow(e, front, {kSettle});

  const long long framesBefore = front.Stats().framesDrawn;
  const double cpuBefore = CpuSeconds();
  const auto begin = Clock::now();
  if (loop == Loop::IdleAware) {
    app::PlayInWindow(e, front, {kMeasure});
  } else {
    DrawEveryPass(e, front, kMeasure);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  out.frames = front.Stats().framesDrawn - framesBefore;
  out.corePercent = 100.0 * (CpuSeconds() - cpuBefore) / wall;
  std::filesystem::remove_all(data);
  return true;
}

}  // namespace

int main() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "bench_idle: needs a display; run scripts/bench-idle (Xvfb)\n");
    return 2;
  }
  struct Scene {
    int index;
    const char* name;
    bool compare;  // also measure the old loop
  };
  std::printf("%-13s %-16s %14s %12s   %s\n", "scene", "loop", "frames drawn", "% of a core", "goal");
  for (Scene s : {Scene{3, "play", true}, Scene{2, "level select", true}, Scene{1, "home", false},
                  Scene{0, "language menu", false}}) {
    for (Loop loop : {Loop::IdleAware, Loop::DrawEveryPass}) {
      if (loop == Loop::DrawEveryPass && !s.compare) continue;
      Figures f;
      if (!Measure(s.index, loop, f)) return 1;
      const bool idle = loop == Loop::IdleAware;
      std::printf("%-13s %-16s %14lld %12.2f   %s\n", s.name, idle ? "idle-aware" : "draw every pass", f.frames,
                  f.corePercent, idle ? (f.frames == 0 && f.corePercent < kGoalCorePercent ? "0 frames, < 1%: met" : "0 frames, < 1%: MISSED") : "(before, for comparison)");
      std::fflush(stdout);
    }
  }
  std::printf("10 s at rest per row, after %lld s to settle; CPU time of the whole process over wall time.\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kSettle).count()));
  return 0;
}
