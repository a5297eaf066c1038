// Opening the play scene headless on a 21-word level: the first time (every word's entries are
// created and saved) and again with the level in progress. The level's photos are real PNG
// files, the shipped pack's own, so listing and opening them costs what it costs a player.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include <engine/Engine.h>
#include <frontend/SdlFrontend.h>
#include <engine/Unicode.h>
#include <settings/BuildSettings.h>

#include "content/StartOperation.h"
#include "progress/SaveValue.h"
#include "scenes/PlayScene.h"
#include "scenes/Scenes.h"
#include "state/Translation.h"

namespace fs = std::filesystem;

namespace {

const char* kWords[21][2] = {
    {"apple", "pomme"},     {"house", "maison"},   {"tree", "arbre"},       {"car", "voiture"},
    {"book", "livre"},      {"fish", "poisson"},   {"bread", "pain"},       {"milk", "lait"},
    {"moon", "lune"},       {"flower", "fleur"},   {"chair", "chaise"},     {"bird", "oiseau"},
    {"street", "rue"},      {"egg", "oeuf"},       {"child", "enfant"},     {"mountain", "montagne"},
    {"ice cream", "glace"}, {"window", "fenêtre"}, {"rainbow", "arc-en-ciel"}, {"train", "train"},
    {"key", "clé"}};

// A level of 21 scrambled word files (all seven languages) and 21 photos from the shipped pack.
// A folder of this process's own: benchmarks may run side by side on one machine.
fs::path BenchFolder() { return fs::temp_directory_path() / ("pw-bench-play-" + std::to_string(::getpid())); }

fs::path MakeResources(int words) {
  const fs::path pack = fs::path(PW_ASSETS_DIR) / "levels" / "Level_0" / "image";
  fs::path root = BenchFolder() / "res";
  fs::remove_all(root);
  fs::create_directories(root / "Level_0" / "text");
  fs::create_directories(root / "Level_0" / "image");
  for (int i = 0; i < words; ++i) {
    std::string plain;
    for (int lang = 0; lang < 7; ++lang) {
      plain += engine::Utf16ToUtf8(Translation::langKey[static_cast<size_t>(lang)]);
      plain += std::string(" ") + kWords[i][lang == 1 ? 1 : 0] + "\n";
    }
    std::u16string scrambled = StartOperation::Preobras(engine::Utf8ToUtf16(plain), settings::kContentScrambleKey);
    std::ofstream(root / "Level_0" / "text" / (std::to_string(i) + ".txt"), std::ios::binary)
        << engine::Utf16ToUtf8(scrambled);
    // The pack's levels hold 20 photos; the 21st repeats the first.
    fs::copy_file(pack / (std::to_string(i % 20) + ".png"), root / "Level_0" / "image" / (std::to_string(i) + ".png"));
  }
  return root;
}

struct Bench {
  explicit Bench(int words = 21) : resources(MakeResources(words)) {}
  ~Bench() {
    std::error_code ec;
    fs::remove_all(BenchFolder(), ec);
  }
  fs::path data = BenchFolder() / "data";
  fs::path resources;
};

// Opens the scene and runs the frame in which its components start.
void OpenPlayScene(engine::Engine& e) {
  e.scenes.LoadScene(scenes::kPlayScene);
  e.Frame(1.0f / 60);  // built at the end of this frame
  e.Frame(1.0f / 60);  // started in this one
}

void WriteFreshSave(engine::Engine& e) {
  SaveValue record(e);
  record.lanindex = 0;
  record.ValueSave();
}

// An engine on the bench's level with a fresh save (English, level 0), the play scene not yet opened.
std::unique_ptr<engine::Engine> FreshEngine(const Bench& b) {
  Translation::languageindex = 0;
  Translation::LevelIndex = 0;
  fs::remove_all(b.data);
  auto e = std::make_unique<engine::Engine>(engine::EngineConfig{b.data, b.resources, 1});
  e->log.SetCapture(true);
  scenes::RegisterScenes(*e, scenekit::GameAssets{PW_ASSETS_DIR});
  WriteFreshSave(*e);
  return e;
}

void BM_OpenNewLevel(benchmark::State& state) {
  Bench b;
  long long writes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = FreshEngine(b);
    state.ResumeTiming();
    const long long before = e->files.DurableWrites();
    OpenPlayScene(*e);
    state.PauseTiming();
    writes = e->files.DurableWrites() - before;
    SaveValue check(*e);
    check.LoadSave();
    if (check.saveInt[0].Count() != 21) state.SkipWithError("the level's entries were not created");
    e.reset();
    state.ResumeTiming();
  }
  // Goal: the whole level's entries in one durable (fsync'd) write, not one per word.
  state.counters["durable_writes"] = static_cast<double>(writes);
  state.counters["durable_writes_goal"] = 1;
}
BENCHMARK(BM_OpenNewLevel)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_OpenLevelInProgress(benchmark::State& state) {
  Bench b;
  auto owned = FreshEngine(b);
  engine::Engine& e = *owned;
  OpenPlayScene(e);  // creates the entries once
  const long long before = e.files.DurableWrites();
  for (auto _ : state) OpenPlayScene(e);
  // Opening a level in progress changes nothing, so it writes nothing.
  state.counters["durable_writes"] = static_cast<double>(e.files.DurableWrites() - before);
}
BENCHMARK(BM_OpenLevelInProgress)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The level in progress opened and drawn by the headless front end until its
// photo intro has shown every photo: each photo is read and decoded from its
// PNG file on its first frame, as for a player who comes to the level. A fresh
// front end each time, so nothing is decoded before.
void BM_OpenLevelAndDrawItsPhotos(benchmark::State& state) {
  Bench b;
  auto owned = FreshEngine(b);
  engine::Engine& e = *owned;
  OpenPlayScene(e);
  constexpr int kIntroFrames = 96;  // 21 photos, one every 0.07 s
  size_t decoded = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto front = std::make_unique<frontend::SdlFrontend>();
    frontend::FrontendConfig config;
    config.headless = true;
    config.assetsDir = PW_ASSETS_DIR;
    std::string error;
    if (!front->Init(config, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    front->Attach(e);
    state.ResumeTiming();
    e.scenes.LoadScene(scenes::kPlayScene);
    for (int i = 0; i < kIntroFrames; ++i) {
      e.Frame(1.0f / 60);
      front->Draw();
    }
    state.PauseTiming();
    decoded = front->Stats().pictures;
    front.reset();
    state.ResumeTiming();
  }
  state.counters["photos_decoded"] = static_cast<double>(decoded);
  if (decoded < 20) state.SkipWithError("the intro did not show the level's photos");
}
BENCHMARK(BM_OpenLevelAndDrawItsPhotos)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A resize or a rotation in the middle of a level of 20 photos: the scene's
// regions placed again for the new screen, the photo board fitted, and the
// layout pass over the whole tree, as the front end does before it draws.
// Goal: within one frame's budget, 4 ms.
void BM_RelayoutOnResize(benchmark::State& state) {
  Bench b(20);
  auto owned = FreshEngine(b);
  engine::Engine& e = *owned;
  OpenPlayScene(e);
  for (int k = 0; k < 120; ++k) e.Frame(1.0f / 60);  // the photos are in
  const engine::Vec2 shapes[] = {{1080, 2400}, {1920, 1080}, {1536, 2048}, {1080, 1920}};
  size_t next = 0;
  for (auto _ : state) {
    const engine::Vec2 s = shapes[next++ % std::size(shapes)];
    e.SetScreenSize(s.x, s.y);
    e.EnsureLayout();
  }
  engine::Object* grid = e.SceneRoot()->FindPath("PhotoGrid");
  if (!grid || grid->ChildCount() != 20) state.SkipWithError("the level's 20 photos are not on the board");
  state.counters["goal_ms"] = 4;
}
BENCHMARK(BM_RelayoutOnResize)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
