// Colour arithmetic the audits judge by: WCAG relative luminance and contrast,
// and a colour laid over another with its alpha.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

#include <engine/Math.h>

namespace audit {

inline double Channel(float c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double Luminance(const engine::Color& c) {
  return 0.2126 * Channel(c.r) + 0.7152 * Channel(c.g) + 0.0722 * Channel(c.b);
}
inline double Contrast(const engine::Color& a, const engine::Color& b) {
  double x = Luminance(a), y = Luminance(b);
  if (x < y) std::swap(x, y);
  return (x + 0.05) / (y + 0.05);
}
inline engine::Color Over(const engine::Color& top, const engine::Color& under) {
  const float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

}  // namespace audit
