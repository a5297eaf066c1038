// Fitting the portrait reference canvas into a window of any shape, and back.
#pragma once

#include <algorithm>
#include <optional>

#include <engine/Math.h>

namespace frontend {

// The largest canvas-shaped area centred in a window (bars on the other axis).
struct Letterbox {
  float x = 0;  // area in window pixels
  float y = 0;
  float w = 0;
  float h = 0;
  float scale = 0;  // window pixels per canvas unit

  static Letterbox Fit(float windowW, float windowH) {
    Letterbox b;
    if (!(windowW > 0) || !(windowH > 0)) return b;
    b.scale = std::min(windowW / engine::kCanvasWidth, windowH / engine::kCanvasHeight);
    b.w = engine::kCanvasWidth * b.scale;
    b.h = engine::kCanvasHeight * b.scale;
    b.x = (windowW - b.w) / 2;
    b.y = (windowH - b.h) / 2;
    return b;
  }

  // The canvas point under a window point; nothing on the bars.
  std::optional<engine::Vec2> ToCanvas(engine::Vec2 window) const {
    if (scale <= 0) return std::nullopt;
    engine::Vec2 c{(window.x - x) / scale, (window.y - y) / scale};
    if (c.x < 0 || c.y < 0 || c.x >= engine::kCanvasWidth || c.y >= engine::kCanvasHeight) return std::nullopt;
    return c;
  }
};

}  // namespace frontend
