// Input pushed in by the front end or a test: taps at canvas points and the back key.
#pragma once

#include <functional>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Input {
 public:
  // Queued; handled at the start of the next frame.
  void PushTap(Vec2 canvasPoint) { pendingTaps.push_back(canvasPoint); }
  void PushBackKey() { backPending = true; }

  // True during the one frame in which the back key went down.
  bool GetBackKeyDown() const { return backDown; }

  // Something drawn over every scene (a full-screen advert) may take the back
  // key first, as the system gives it to such a screen on a phone: when this
  // returns true the game does not see the key.
  std::function<bool()> backKeyTaker;

 private:
  friend class Engine;
  std::vector<Vec2> pendingTaps;
  bool backPending = false;
  bool backDown = false;
};

}  // namespace engine
