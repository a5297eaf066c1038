// The game's entry point. Until the SDL front end lands it runs a short headless
// demo of the engine: a scene with a grid of popping tiles, a timed routine and a tap.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include <engine/Engine.h>

namespace {

using namespace engine;

class DemoCounter : public Component {
 public:
  int shown = 0;
  Object* pool = nullptr;
  void Start() override { StartRoutine(ShowTiles()); }
  Routine ShowTiles() {
    for (size_t i = 0; i < pool->ChildCount(); ++i) {
      co_await WaitForSeconds(0.07f);
      pool->GetChild(i)->GetComponent<Animation>()->Play("pop");
      ++shown;
    }
  }
};

void BuildDemo(Object& root) {
  auto pop = std::make_shared<AnimationClip>();
  pop->name = "pop";
  pop->tracks.push_back({"", TrackProperty::Scale, {{0, 0}, {0.1f, 1.1f}, {0.2f, 1}}});

  Object* pool = root.AddChild("Pool", RectTransform::At({0.5f, 0.5f}, {0, 0}, {1000, 400}));
  auto* grid = pool->AddComponent<GridLayout>();
  grid->cellSize = {140, 182};
  grid->constraintCount = 7;
  for (int i = 0; i < 14; ++i) {
    Object* tile = pool->AddChild("Tile");
    tile->SetLocalScale({0, 0, 0});
    tile->AddComponent<Image>();
    tile->AddComponent<Button>();
    tile->AddComponent<Animation>()->AddClip(pop);
  }
  auto* counter = root.AddChild("Controller")->AddComponent<DemoCounter>();
  counter->pool = pool;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Photo Words"};
  double seconds = 2.0;
  app.add_option("--seconds", seconds, "Simulated seconds to run the headless demo")->check(CLI::Range(0.0, 600.0));
  CLI11_PARSE(app, argc, argv);

  auto data = std::filesystem::temp_directory_path() / "photowords-demo";
  Engine engine({data, std::filesystem::current_path(), 1});
  engine.log.echoInfo = false;
  engine.scenes.Register(0, "demo", BuildDemo);
  engine.scenes.LoadScene(0);
  int taps = 0;
  int frames = static_cast<int>(seconds * 60);
  for (int f = 0; f < frames; ++f) {
    if (f == frames / 2) {
      Object* tile = engine.SceneRoot()->FindPath("Pool/Tile[3]");
      tile->GetComponent<Button>()->AddListener([&] { ++taps; });
      engine.input.PushTap(tile->CanvasRect().Center());
    }
    engine.Frame(1.0f / 60);
  }
  auto* counter = engine.SceneRoot()->FindPath("Controller")->GetComponent<DemoCounter>();
  std::printf("Photo Words: the playable front end is not built yet; this is a headless engine demo.\n");
  std::printf("Ran %d frames (%.2f s simulated): %d of 14 tiles popped in, %d tap(s) reached a tile.\n", frames,
              engine.time.time, counter->shown, taps);
  Rect r = engine.SceneRoot()->FindPath("Pool/Tile[8]")->CanvasRect();
  std::printf("Tile 8 sits at canvas (%.0f, %.0f), %.0f x %.0f.\n", r.x, r.y, r.w, r.h);
  return 0;
}
