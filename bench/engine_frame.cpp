// One engine frame over a 1,000-object tree with 50 playing clips, a tap, routines and layout (no drawing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <engine/Engine.h>

#include "EngineTree.h"

using namespace engine;
using benchtree::BuildTree;

namespace {

void BM_EngineFrame(benchmark::State& state) {
  auto tmp = std::filesystem::temp_directory_path() / "pw-bench-engine";
  Engine e({tmp, tmp, 1});
  e.log.SetCapture(true);
  BuildTree(e);
  e.Frame(1.0f / 60);
  size_t playing = 0;
  e.VisitDrawOrder([&](Object& o) {
    if (auto* a = o.GetComponent<Animation>(); a && a->IsPlaying()) ++playing;
  });
  for (auto _ : state) {
    e.input.PushTap({540, 500});
    e.Frame(1.0f / 60);
    benchmark::DoNotOptimize(e.HitTest({300, 700}));
  }
  state.counters["objects"] = static_cast<double>(e.ObjectCount() - 2);  // less the two roots
  state.counters["playing_clips"] = static_cast<double>(playing);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
