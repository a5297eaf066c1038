// The engine's tree as the browser draws it: a flat list of records that the
// page's canvas code reads straight out of the wasm memory, with the strings
// (picture addresses, label lines) named once and referred to by number.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <engine/Engine.h>

namespace web {

// One record: kind, x, y, w, h, r, g, b, a, string, size, flags, sx, sy, lines, spare.
inline constexpr int kCommandFloats = 16;
enum class Kind { Fill = 1, Picture = 2, Label = 3 };
// Flags: bold, horizontal alignment (0 left, 1 centre, 2 right), vertical
// alignment (0 top, 1 middle, 2 bottom), keep the picture's aspect.
inline constexpr int kBold = 1;
inline constexpr int kHAlignShift = 1;
inline constexpr int kVAlignShift = 3;
inline constexpr int kPreserveAspect = 1 << 5;

// Label fitting, by the window's rule: lines broken greedily at spaces (a
// word wider than the line stays whole), the size shrunk step by step down to
// 60 % of the label's until the lines fit the box.
struct FittedLabel {
  int size = 0;
  std::vector<std::string> lines;
};

class WebDraw {
 public:
  // `siteRoot` is where the site's files are in the module's file system;
  // pictures under it are drawn from the same path on the site.
  explicit WebDraw(std::string siteRoot) : root(std::move(siteRoot)) {}

  // The records of the engine's frame, in draw order.
  void Build(engine::Engine& engine);
  // Hands them to the page.
  void Send() const;
  // The fonts arrived (or changed): every label is measured again.
  void ForgetMeasures() { fits.clear(); }

  const std::vector<float>& Records() const { return records; }
  FittedLabel Fit(const std::string& utf8, int size, bool bold, float boxW, float boxH, bool wrap);

 private:
  int StringId(const std::string& s);
  std::string Address(const std::string& file) const;
  void Object(engine::Object& o);
  void Fill(const engine::Rect& r, const engine::Color& c);
  void Label(engine::Object& o, const engine::Text& t);
  void Push(Kind kind, const engine::Rect& r, const engine::Color& c, int string = -1, float size = 0, int flags = 0,
            engine::Vec2 scale = {1, 1}, int lines = 0);

  std::string root;
  std::vector<float> records;
  std::unordered_map<std::string, int> strings;
  std::unordered_map<std::string, FittedLabel> fits;
};

}  // namespace web
