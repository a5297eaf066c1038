// Test fixture for headless engine tests.
#include "EngineFixture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

// Steps an engine by hand for tests: the helpers advance simulated time only by calling Frame with
// kStep, whatever the wall clock does. Input helpers queue events first, then run a frame to
// process them. Each fixture gives its engine a data path beneath its own TempDir.
fs::path FixturesDir() { return fs::path(PW_FIXTURES_DIR); }

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // The counter separates instances within a process, the pid separates concurrent processes, and
  // the random number guards against leftovers under a reused pid.
  path = fs::temp_directory_path() /
         ("pw-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(rd()));
  fs::create_directories(path);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path, ec);
}

EngineFixture::EngineFixture() {
  eng = std::make_unique<engine::Engine>(engine::EngineConfig{dataDir.Path() / "data", FixturesDir() / "resources", 12345});
  eng->log.SetCapture(true);
}

// Members die in reverse order, so eng goes before dataDir removes its folder.
EngineFixture::~EngineFixture() = default;

void EngineFixture::RunFrames(int n) {
  for (int i = 0; i < n; ++i) eng->Frame(kStep);
}

void EngineFixture::RunSeconds(double seconds) {
  // The loop's 1e-9 tolerance avoids an extra frame when summed steps land just short of end.
  double end = eng->time.time + seconds;
  while (eng->time.time + 1e-9 < end) eng->Frame(kStep);
}

void EngineFixture::Drag(engine::Vec2 from, engine::Vec2 to, double seconds, double hold) {
  eng->input.PushPointer(engine::PointerPhase::Down, from);
  eng->Frame(kStep);
  // 0.5 seconds gives 30 moves; zero still gives one, which lands on `to`.
  const int frames = std::max(1, static_cast<int>(std::ceil(seconds / kStep - 1e-6)));
  for (int i = 1; i <= frames; ++i) {
    eng->input.PushPointer(engine::PointerPhase::Move, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    eng->Frame(kStep);
  }
  RunSeconds(hold);
  eng->input.PushPointer(engine::PointerPhase::Up, to);
  eng->Frame(kStep);
}

bool EngineFixture::Tap(engine::Object* object) {
  if (!object) return false;
  // Tested before the frame runs, because handling the tap may change the scene.
  bool hit = eng->HitTest(object->CanvasRect().Center()) != nullptr;
  eng->input.PushTap(object->CanvasRect().Center());
  eng->Frame(kStep);
  return hit;
}

void EngineFixture::OpenScene(int index, engine::SceneBuilder builder) {
  eng->scenes.Register(index, "scene" + std::to_string(index), std::move(builder));
  eng->scenes.LoadScene(index);
  eng->Frame(kStep);
}

}  // namespace testing_support
