// The engine benchmarks' scene: a 1,000-object tree with 50 playing clips,
// routines, grids and buttons, shared by the Google Benchmark program and the
// plain timer that runs the same frames natively and in WebAssembly.
#pragma once

#include <memory>

#include <engine/Engine.h>

namespace benchtree {

using namespace engine;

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
inline void BuildTree(Engine& e) {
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

}  // namespace benchtree
