// Fitting the canvas into a window of any shape, and back.
#pragma once

#include <algorithm>
#include <optional>

#include <engine/Math.h>

namespace frontend {

// The largest canvas-shaped area centred in a window. The canvas follows the
// window's shape (engine/Screen.h), so the bars left over are under a pixel
// wide, or fill beyond the shapes the canvas takes.
struct Letterbox {
  float x = 0;  // area in window pixels
  float y = 0;
  float w = 0;
  float h = 0;
  float scale = 0;  // window pixels per canvas unit
  float canvasW = engine::kCanvasWidth;
  float canvasH = engine::kCanvasHeight;

  static Letterbox Fit(float windowW, float windowH, float canvasW = engine::kCanvasWidth,
                       float canvasH = engine::kCanvasHeight) {
    Letterbox b;
    if (!(windowW > 0) || !(windowH > 0) || !(canvasW > 0) || !(canvasH > 0)) return b;
    b.canvasW = canvasW;
    b.canvasH = canvasH;
    b.scale = std::min(windowW / canvasW, windowH / canvasH);
    b.w = canvasW * b.scale;
    b.h = canvasH * b.scale;
    b.x = (windowW - b.w) / 2;
    b.y = (windowH - b.h) / 2;
    return b;
  }

  // The canvas point under a window point; nothing on the bars.
  std::optional<engine::Vec2> ToCanvas(engine::Vec2 window) const {
    if (scale <= 0) return std::nullopt;
    engine::Vec2 c{(window.x - x) / scale, (window.y - y) / scale};
    if (c.x < 0 || c.y < 0 || c.x >= canvasW || c.y >= canvasH) return std::nullopt;
    return c;
  }

  // The canvas point nearest a window point: a drag that slides onto the bars keeps going at the edge.
  engine::Vec2 Clamped(engine::Vec2 window) const {
    if (scale <= 0) return {0, 0};
    return {std::clamp((window.x - x) / scale, 0.0f, canvasW), std::clamp((window.y - y) / scale, 0.0f, canvasH)};
  }
};

}  // namespace frontend
