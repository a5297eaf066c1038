// One engine frame over a 1,000-object tree with 50 playing clips, a tap, routines and layout (no drawing).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <engine/Engine.h>

using namespace engine;

namespace {

class Spinner : public Component {
 public:
  float t = 0;
  void Update() override { t += GetEngine().time.deltaTime; }
};

class Ticker : public Component {
 public:
  int ticks = 0;
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    for (;;) {
      co_await WaitForSeconds(0.07f);
      ++ticks;
    }
  }
};

// 20 panels x (1 grid + 48 cells) + extras = 1,000 objects; 50 cells loop a pulse clip.
void BuildTree(Engine& e) {
  auto pulse = std::make_shared<AnimationClip>();
  pulse->name = "pulse";
  pulse->loop = true;
  pulse->tracks.push_back({"", TrackProperty::Scale, {{0, 1}, {0.25f, 1.1f}, {0.5f, 1}}});
  pulse->tracks.push_back({"", TrackProperty::Alpha, {{0, 1}, {0.5f, 0.6f}}});
  pulse->events.push_back({0.25f, "mid", [](Object&) {}});

  int made = 0, playing = 0;
  Object* root = e.SceneRoot();
  for (int p = 0; p < 20; ++p) {
    Object* panel = e.CreateObject("panel", root, RectTransform::At({0.5f, 0.05f * p}, {0, 0}, {1000, 300}));
    ++made;
    panel->AddComponent<Image>();
    auto* grid = panel->AddComponent<GridLayout>();
    grid->cellSize = {70, 70};
    grid->constraintCount = 12;
    panel->AddComponent<Ticker>();
    for (int c = 0; c < 48; ++c) {
      Object* cell = panel->AddChild("cell");
      ++made;
      cell->AddComponent<Image>();
      cell->AddComponent<Button>()->AddListener([] {});
      cell->AddComponent<Spinner>();
      if (playing < 50 && c % 19 == 0) {
        auto* anim = cell->AddComponent<Animation>();
        anim->AddClip(pulse);
        anim->Play("pulse");
        ++playing;
      }
    }
  }
  while (made < 1000) {
    e.CreateObject("extra", root)->AddComponent<Text>()->text = u"label";
    ++made;
  }
}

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
