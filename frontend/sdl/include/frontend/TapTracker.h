// Turns presses and releases of the one pointer (mouse, or a touch that SDL
// reports as the mouse) into taps on the canvas.
#pragma once

#include <optional>

#include <engine/Input.h>
#include <engine/Math.h>

namespace frontend {

class TapTracker {
 public:
  static constexpr float kSlop = engine::kTapSlop;

  // A press at a canvas point, or on the bars around the canvas (nothing).
  void Press(std::optional<engine::Vec2> canvasPoint) { pressed = canvasPoint; }

  // The tap a release makes: at the press point, when the pointer stayed close.
  std::optional<engine::Vec2> Release(std::optional<engine::Vec2> canvasPoint) {
    std::optional<engine::Vec2> start = pressed;
    pressed.reset();
    if (!start || !canvasPoint) return std::nullopt;
    if ((*canvasPoint - *start).Length() > kSlop) return std::nullopt;
    return start;
  }

  // Forgets a press, e.g. when the window loses focus mid-press.
  void Cancel() { pressed.reset(); }
  bool Pressing() const { return pressed.has_value(); }

 private:
  std::optional<engine::Vec2> pressed;
};

}  // namespace frontend
