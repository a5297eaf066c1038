// Test fixture: a fresh headless engine per test with a temporary data
// directory, the fixture resource folder, a captured log, a fixed seed and a
// fixed 60 fps frame step.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <engine/Engine.h>

namespace testing_support {

// Root of tests/fixtures in the source tree.
std::filesystem::path FixturesDir();

// A temporary folder removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

class EngineFixture : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.0f / 60;

  EngineFixture();
  ~EngineFixture() override;

  engine::Engine& E() { return *eng; }
  engine::Object* Root() { return eng->SceneRoot(); }
  void RunFrames(int n);
  // Runs whole frames until at least `seconds` of simulated time have passed.
  void RunSeconds(double seconds);
  // Taps the centre of the object through the input queue and runs one frame;
  // true when a button took the tap.
  bool Tap(engine::Object* object);
  // Presses at `from`, slides to `to` in a straight line over `seconds` of
  // whole frames, holds still for `hold` seconds and releases, as a finger
  // drags (the front end makes no tap of it).
  void Drag(engine::Vec2 from, engine::Vec2 to, double seconds, double hold = 0);
  // Registers a scene builder at `index` and loads it (taking effect after one frame).
  void OpenScene(int index, engine::SceneBuilder builder);

  TempDir dataDir;
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace testing_support
