// Small value types shared by the engine and the game: vectors, colours, rectangles.
#pragma once

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;
  friend bool operator==(Vec3 a, Vec3 b) = default;
};

// Linear RGBA, each channel 0..1.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;
  friend bool operator==(Color a, Color b) = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  // 0xRRGGBB or 0xRRGGBBAA given as bytes.
  static constexpr Color Bytes(int r, int g, int b, int a = 255) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
};

// Axis-aligned rectangle in canvas units: x grows right, y grows down.
struct Rect {
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
  friend bool operator==(Rect a, Rect b) = default;
};

// The reference canvas: a 1080 x 1920 portrait screen, the canvas until a
// platform gives the screen's shape (engine/Screen.h). World units measure the
// canvas with 192 canvas units to the unit, whatever its shape, with the
// origin at its centre and y up.
inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;
inline constexpr float kCanvasUnitsPerWorldUnit = 192;

inline Vec2 CanvasToWorld(Vec2 c, Vec2 canvas = {kCanvasWidth, kCanvasHeight}) {
  return {(c.x - canvas.x / 2) / kCanvasUnitsPerWorldUnit, (canvas.y / 2 - c.y) / kCanvasUnitsPerWorldUnit};
}
inline Vec2 WorldToCanvas(Vec2 w, Vec2 canvas = {kCanvasWidth, kCanvasHeight}) {
  return {w.x * kCanvasUnitsPerWorldUnit + canvas.x / 2, canvas.y / 2 - w.y * kCanvasUnitsPerWorldUnit};
}

// Moves `from` toward `to` by at most `maxStep`, landing exactly on `to` when closer.
inline Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
  Vec2 d = to - from;
  float len = d.Length();
  if (len <= maxStep || len == 0) return to;
  return from + d * (maxStep / len);
}

}  // namespace engine
