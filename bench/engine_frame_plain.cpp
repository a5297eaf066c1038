// The engine benchmark's frame timed without Google Benchmark, so the same
// source runs natively and as WebAssembly (under Node.js, V8 as in the
// browser); bench/web-bench runs both and prints their ratio.
// Prints the median over 7 rounds of 2,000 frames, in microseconds per frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <engine/Engine.h>

#include "EngineTree.h"

int main() {
  constexpr int kRounds = 7;
  constexpr int kFrames = 2000;
  constexpr float kStep = 1.0f / 60;
  const auto tmp = std::filesystem::temp_directory_path() / "pw-bench-engine-plain";
  engine::Engine e({tmp, tmp, 1});
  e.log.SetCapture(true);
  benchtree::BuildTree(e);
  for (int i = 0; i < 200; ++i) e.Frame(kStep);  // warm up: every component started, the JIT settled
  std::vector<double> perFrame;
  long long hits = 0;
  for (int r = 0; r < kRounds; ++r) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      e.input.PushTap({540, 500});
      e.Frame(kStep);
      hits += e.HitTest({300, 700}) != nullptr;
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - begin;
    perFrame.push_back(took.count() / kFrames);
  }
  std::sort(perFrame.begin(), perFrame.end());
  std::printf("engine frame: %.2f us (median of %d rounds of %d frames, %lld objects, %lld hits)\n",
              perFrame[kRounds / 2], kRounds, kFrames, static_cast<long long>(e.ObjectCount() - 2), hits);
  return 0;
}
