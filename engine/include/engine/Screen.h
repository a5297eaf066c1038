// The screen the game is shown on: the canvas that follows its shape, and the
// safe area (the insets a notch, a rounded corner or a browser bar keeps from controls).
#pragma once

#include <functional>

#include "engine/Object.h"

namespace engine {

// Insets from the screen's edges, in canvas units.
struct Insets {
  float top = 0;
  float right = 0;
  float bottom = 0;
  float left = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

// The canvas keeps 1080 units across its short side and takes its long side
// from the screen's aspect, from 4:3 to 22:9. A screen beyond those aspects
// gets the layout of the nearest one, centred (`LayoutRect`), and the rest of
// the canvas is the scene's own background.
class Screen {
 public:
  static constexpr float kShortSide = 1080;
  static constexpr float kMinLongSide = kShortSide * 4 / 3;   // 3:4 portrait, 4:3 landscape
  static constexpr float kMaxLongSide = kShortSide * 22 / 9;  // 9:22 portrait, 22:9 landscape
  // The canvas grows with the screen up to 4:1; past that the front end fills
  // the rest of the window with the scene's background.
  static constexpr float kMaxCanvasSide = kShortSide * 4;

  // The whole screen in canvas units for a screen of `width` x `height` (any unit;
  // only the aspect counts). Not positive: the reference portrait canvas.
  static Vec2 CanvasFor(float width, float height);
  // The layout area of a canvas of that size: the nearest supported aspect, centred.
  static Rect LayoutFor(Vec2 canvas);

  Vec2 CanvasSize() const { return canvas; }
  Rect LayoutRect() const { return layout; }
  // The layout area without the insets: where controls may go.
  Rect SafeRect() const;
  Insets SafeArea() const { return insets; }
  // Wider than tall.
  bool Landscape() const { return canvas.x > canvas.y; }
  // Counts the changes, so that something laid out once can tell it is stale.
  unsigned Version() const { return version; }

 private:
  friend class Engine;
  Vec2 canvas{kCanvasWidth, kCanvasHeight};
  Rect layout{0, 0, kCanvasWidth, kCanvasHeight};
  Insets insets;
  unsigned version = 0;
};

// Lays its scene out again when the screen changes: `apply` gets this
// component's object and the new screen. A scene builder places its regions
// itself and adds one of these to redo it on a resize or a rotation.
class ScreenLayout final : public Component {
 public:
  std::function<void(Object& self, const Screen& screen)> apply;

 protected:
  void Awake() override;
};

}  // namespace engine
