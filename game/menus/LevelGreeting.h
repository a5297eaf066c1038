// The level select's greeting of a finished level: the finished cell's check
// lands with a short motion, and the newly opened cell pulses until it is tapped.
#pragma once

#include <array>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class LevelBuild;

// What the level select showed last, per language, for the rest of the run:
// kept on an object across scenes, so nothing of it is saved and a new start greets nothing.
class LevelSelectMemory : public engine::Component {
 public:
  static constexpr int kUnseen = -1;
  std::array<int, SaveValue::kLanguages> shownCompleted{kUnseen, kUnseen, kUnseen, kUnseen, kUnseen, kUnseen, kUnseen};
  // The opened level that pulses until its cell is tapped, or kUnseen.
  std::array<int, SaveValue::kLanguages> pulsing{kUnseen, kUnseen, kUnseen, kUnseen, kUnseen, kUnseen, kUnseen};
  // The memory of this engine, made on first use.
  static LevelSelectMemory& Of(engine::Engine& e);
};

class LevelGreeting : public engine::Component {
 public:
  engine::Ref<LevelBuild> build;

  static constexpr const char* kCheckClip = "LevelCheck_land";
  static constexpr const char* kPulseClip = "LevelCell_pulse";

  // The level whose check landed on this visit, and the one that pulses (or kUnseen).
  int Landed() const { return landed; }
  int Pulsing() const { return pulsing; }

 protected:
  void Start() override;

 private:
  engine::Routine Greet();
  int landed = LevelSelectMemory::kUnseen;
  int pulsing = LevelSelectMemory::kUnseen;
};
