// The canvas that follows the screen's shape, and the safe area.
#include "engine/Screen.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

Vec2 Screen::CanvasFor(float width, float height) {
  if (!(width > 0) || !(height > 0)) return {kCanvasWidth, kCanvasHeight};
  const bool landscape = width > height;
  const float aspect = landscape ? width / height : height / width;  // long side over short side, >= 1
  // Too long: the short side stays 1080 and the long side grows past the layout.
  // Too square: the layout's long side is the minimum and the short side grows.
  float shortSide = kShortSide, longSide = std::min(kShortSide * aspect, kMaxCanvasSide);
  if (longSide < kMinLongSide) {
    longSide = kMinLongSide;
    shortSide = kMinLongSide / aspect;
  }
  return landscape ? Vec2{longSide, shortSide} : Vec2{shortSide, longSide};
}

Rect Screen::LayoutFor(Vec2 canvas) {
  const bool landscape = canvas.x > canvas.y;
  const float longSide = std::clamp(landscape ? canvas.x : canvas.y, kMinLongSide, kMaxLongSide);
  const Vec2 size = landscape ? Vec2{longSide, kShortSide} : Vec2{kShortSide, longSide};
  const Vec2 fitted{std::min(size.x, canvas.x), std::min(size.y, canvas.y)};
  return {(canvas.x - fitted.x) / 2, (canvas.y - fitted.y) / 2, fitted.x, fitted.y};
}

Rect Screen::SafeRect() const {
  const float x0 = std::max(layout.x, insets.left), y0 = std::max(layout.y, insets.top);
  const float x1 = std::min(layout.x + layout.w, canvas.x - insets.right);
  const float y1 = std::min(layout.y + layout.h, canvas.y - insets.bottom);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void ScreenLayout::Awake() { GetEngine().RegisterScreenLayout(*this); }

}  // namespace engine
