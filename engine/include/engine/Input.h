// Input pushed in by the front end or a test: taps at canvas points, typed text, a few keys and the back key.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// How far, in canvas units, a finger may slide between press and release and
// still tap: about a third of a fingertip at the reference size. Every front
// end turns presses into taps by it.
inline constexpr float kTapSlop = 40;

// Keys the game reads beside typed text; the back key has its own flag.
enum class Key { Backspace, Enter };

class Input {
 public:
  // Queued; handled at the start of the next frame.
  void PushTap(Vec2 canvasPoint) { pendingTaps.push_back(canvasPoint); }
  void PushBackKey() { backPending = true; }
  // Text typed on a keyboard, after the layout and dead keys made it (UTF-16).
  void PushText(std::u16string text) { pendingText += text; }
  void PushKey(Key key) { pendingKeys.push_back(key); }

  // True during the one frame in which the back key went down.
  bool GetBackKeyDown() const { return backDown; }
  // What was typed for this frame, in order.
  const std::u16string& TypedText() const { return typed; }
  // The keys pressed for this frame, in order.
  const std::vector<Key>& KeysDown() const { return keys; }

  // Something drawn over every scene (a full-screen advert) may take the back
  // key first, as the system gives it to such a screen on a phone: when this
  // returns true the game does not see the key.
  std::function<bool()> backKeyTaker;

 private:
  friend class Engine;
  std::vector<Vec2> pendingTaps;
  std::u16string pendingText;
  std::vector<Key> pendingKeys;
  std::u16string typed;
  std::vector<Key> keys;
  bool backPending = false;
  bool backDown = false;
};

}  // namespace engine
