// Input pushed in by the front end or a test: taps at canvas points, the pointer's
// presses, moves and releases (for dragging), the wheel, typed text, a few keys and the back key.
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
enum class Key { Backspace, Enter, Up, Down, PageUp, PageDown, Home, End };

// The one pointer (a mouse, or the first finger) as it goes down, moves while
// down, and comes up; cancelled when the system takes it (focus lost).
enum class PointerPhase { Down, Move, Up, Cancel };
struct PointerEvent {
  PointerPhase phase;
  Vec2 point;  // canvas units
};

class Input {
 public:
  // Queued; handled at the start of the next frame.
  void PushTap(Vec2 canvasPoint) { pendingTaps.push_back(canvasPoint); }
  void PushBackKey() { backPending = true; }
  // Text typed on a keyboard, after the layout and dead keys made it (UTF-16).
  void PushText(std::u16string text) { pendingText += text; }
  void PushKey(Key key) { pendingKeys.push_back(key); }
  // The pointer's own motion, beside the taps the front end makes of it.
  void PushPointer(PointerPhase phase, Vec2 canvasPoint) { pendingPointer.push_back({phase, canvasPoint}); }
  // The wheel (or a two-finger pan) at a canvas point: `dy` canvas units, positive to see what lies below.
  void PushWheel(Vec2 canvasPoint, float dy) { pendingWheel.push_back({canvasPoint, dy}); }

  // True during the one frame in which the back key went down.
  bool GetBackKeyDown() const { return backDown; }
  // What was typed for this frame, in order.
  const std::u16string& TypedText() const { return typed; }
  // The keys pressed for this frame, in order.
  const std::vector<Key>& KeysDown() const { return keys; }
  // The pointer's events of this frame, in order.
  const std::vector<PointerEvent>& PointerEvents() const { return pointer; }
  struct Wheel {
    Vec2 point;
    float dy;
  };
  // The wheel's turns of this frame, in order.
  const std::vector<Wheel>& WheelTurns() const { return wheel; }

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
  std::vector<PointerEvent> pendingPointer;
  std::vector<PointerEvent> pointer;
  std::vector<Wheel> pendingWheel;
  std::vector<Wheel> wheel;
  bool backPending = false;
  bool backDown = false;
};

}  // namespace engine
