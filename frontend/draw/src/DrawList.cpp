// The tree turned into draw commands.
#include "draw/DrawList.h"

#include <algorithm>
#include <cmath>

#include <engine/Unicode.h>

namespace draw {

namespace {

// Turns the engine's object tree into a flat list of fill, picture and label commands. Build walks
// the tree twice: the first walk finds the smallest fitted size in each fit group, the second has
// Add append at most one background command and then one label per object. Sizes and line breaks
// come from FitSize and BreakLines through two caches that outlive a build, so an unchanged label
// is not measured again until its cache fills up and is emptied.
std::uint8_t Byte(float channel) {
  if (!(channel > 0)) return 0;
  if (channel >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(channel * 255));
}

HAlign Horizontal(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::LowerLeft: return HAlign::Left;
    case engine::TextAnchor::UpperRight:
    case engine::TextAnchor::MiddleRight:
    case engine::TextAnchor::LowerRight: return HAlign::Right;
    default: return HAlign::Center;
  }
}

VAlign Vertical(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::UpperCenter:
    case engine::TextAnchor::UpperRight: return VAlign::Top;
    case engine::TextAnchor::LowerLeft:
    case engine::TextAnchor::LowerCenter:
    case engine::TextAnchor::LowerRight: return VAlign::Bottom;
    default: return VAlign::Middle;
  }
}

}  // namespace

Rgba ToRgba(const engine::Color& c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

// Only the rectangle counts here: the fill's alpha is not looked at, so a translucent fill can
// cover the canvas too.
bool Command::CoversTheCanvas(engine::Vec2 canvas) const {
  return kind == Kind::Fill && dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= canvas.x && dst.y + dst.h >= canvas.y;
}

// Searches from the back, so the last dimming command decides. The result is the index just after
// it: in a list of 5 with the dim at index 2, rend() - dim is 3. Without a dim it is 0.
size_t HeldBoundary(const std::vector<Command>& list, engine::Vec2 canvas) {
  auto dim = std::find_if(list.rbegin(), list.rend(), [canvas](const Command& c) { return c.DimsTheCanvas(canvas); });
  return dim == list.rend() ? 0 : static_cast<size_t>(list.rend() - dim);
}

int DrawListBuilder::FittedSize(const std::string& text, int size, bool bold, float w, float h, bool wrap) {
  // The NUL keeps the text apart from the figures after it; otherwise "A1" at size 2 and "A" at
  // size 12 would both begin "A12".
  std::string key = text;
  key += '\0' + std::to_string(size) + (bold ? "b" : "r") + std::to_string(std::lround(w)) + "x" +
         std::to_string(std::lround(h)) + (wrap ? "w" : "n");
  auto it = fitted.find(key);
  if (it != fitted.end()) return it->second;
  // Emptying the whole cache keeps its memory bounded; the cost is that labels are measured
  // afresh.
  if (fitted.size() >= kMaxFittedSizes) fitted.clear();
  const int s = FitSize(measure, text, size, bold, w, h, wrap);
  fitted.emplace(std::move(key), s);
  return s;
}

// The reference points into the cache, so it is good only until a later call empties it. The key
// has no box height because line breaks depend on the width alone.
const std::vector<std::string>& DrawListBuilder::Lines(const std::string& text, int size, bool bold, int wrapWidth) {
  std::string key = text;
  key += '\0' + std::to_string(size) + (bold ? "b" : "r") + std::to_string(wrapWidth);
  if (auto it = broken.find(key); it != broken.end()) return it->second;
  if (broken.size() >= kMaxFittedSizes) broken.clear();
  return broken.emplace(std::move(key), BreakLines(measure, text, size, bold, wrapWidth)).first->second;
}

void DrawListBuilder::AddFill(const engine::Rect& r, Rgba c, std::vector<Command>& out) {
  if (c.a == 0) return;
  Command cmd;
  cmd.kind = Command::Kind::Fill;
  cmd.dst = r;
  cmd.color = c;
  out.push_back(std::move(cmd));
}

// The size a label would get without its fit group; 0 means that it draws nothing, which both
// Build and AddLabel test for.
int DrawListBuilder::OwnSize(engine::Object& o, const engine::Text& t) {
  if (t.text.empty() || ToRgba(t.color).a == 0) return 0;
  const engine::Vec2 scale = o.LossyScale();
  const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  // Written as a negation so that NaN is refused along with 0; both scales are divisors below.
  if (!(sx > 0) || !(sy > 0)) return 0;
  const engine::Rect r = o.CanvasRect();
  // Fitted and wrapped in the label's own, unscaled size.
  return FittedSize(engine::Utf16ToUtf8(t.text), std::clamp(t.fontSize, 1, 512), t.bold, r.w / sx, r.h / sy, t.wrap);
}

void DrawListBuilder::AddLabel(engine::Object& o, const engine::Text& t, std::vector<Command>& out) {
  const Rgba color = ToRgba(t.color);
  const int own = OwnSize(o, t);
  if (own <= 0) return;
  const engine::Vec2 scale = o.LossyScale();
  const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  const engine::Rect r = o.CanvasRect();
  Command cmd;
  cmd.kind = Command::Kind::Label;
  cmd.dst = r;
  cmd.color = color;
  cmd.text = engine::Utf16ToUtf8(t.text);
  cmd.size = own;
  // A group member takes the smallest size in its group, so groupSizes must be complete before any
  // label is added.
  if (auto g = groupSizes.find(t.fitGroup); t.fitGroup != 0 && g != groupSizes.end()) cmd.size = std::min(own, g->second);
  cmd.bold = t.bold;
  // At least 1, because a wrap width of 0 would mean breaking only at newlines.
  cmd.wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::lround(r.w / sx))) : 0;
  cmd.hAlign = Horizontal(t.alignment);
  cmd.vAlign = Vertical(t.alignment);
  cmd.scale = {sx, sy};
  // Broken at the final size, since a group may have made it smaller than the label's own.
  cmd.lines = Lines(cmd.text, cmd.size, cmd.bold, cmd.wrapWidth);
  out.push_back(std::move(cmd));
}

void DrawListBuilder::Add(engine::Object& o, std::vector<Command>& out) {
  const engine::Rect r = o.CanvasRect();
  const bool hasArea = r.w > 0 && r.h > 0;
  auto* image = o.GetComponent<engine::Image>();
  if (image && hasArea) {
    const Rgba tint = ToRgba(image->color);
    std::optional<PictureSize> size;
    if (image->picture) size = pictures.Size(image->picture->file.string());
    if (size) {
      if (tint.a > 0) {
        Command cmd;
        cmd.kind = Command::Kind::Picture;
        cmd.dst = r;
        if (image->preserveAspect && size->width > 0 && size->height > 0) {
          // The smaller ratio keeps the whole picture inside: 50x50 in a 200x100 box gives min(4,
          // 2) = 2, so 100x100, moved right by 50 to centre it.
          const float s = std::min(r.w / static_cast<float>(size->width), r.h / static_cast<float>(size->height));
          cmd.dst.w = static_cast<float>(size->width) * s;
          cmd.dst.h = static_cast<float>(size->height) * s;
          cmd.dst.x = r.x + (r.w - cmd.dst.w) / 2;
          cmd.dst.y = r.y + (r.h - cmd.dst.h) / 2;
        }
        cmd.color = tint;
        cmd.text = image->picture->file.string();
        out.push_back(std::move(cmd));
      }
    } else {
      // A plain panel; a picture that cannot be drawn shows as its tint.
      AddFill(r, tint, out);
    }
  }
  if (!image && hasArea) {
    if (o.GetComponent<engine::Slider>()) {
      AddFill(r, kSliderTrack, out);
    } else if (engine::Object* parent = o.Parent()) {
      auto* slider = parent->GetComponent<engine::Slider>();
      if (slider && slider->fillRect.Get() == &o) AddFill(r, kSliderFill, out);
    }
  }
  if (auto* text = o.GetComponent<engine::Text>(); text && hasArea) AddLabel(o, *text, out);
}

void DrawListBuilder::Build(engine::Engine& e, std::vector<Command>& out) {
  out.clear();
  groupSizes.clear();
  // A separate walk, because the smallest member may come after the others in draw order: own
  // sizes 40 and 28 must both end as 28. Labels that draw nothing are left out, or they would pull
  // their group down to 0.
  e.VisitDrawOrder([&](engine::Object& o) {
    auto* t = o.GetComponent<engine::Text>();
    if (!t || t->fitGroup == 0) return;
    const engine::Rect r = o.CanvasRect();
    if (!(r.w > 0 && r.h > 0)) return;
    if (const int size = OwnSize(o, *t); size > 0) {
      auto [it, fresh] = groupSizes.emplace(t->fitGroup, size);
      if (!fresh) it->second = std::min(it->second, size);
    }
  });
  e.VisitDrawOrder([&](engine::Object& o) { Add(o, out); });
}

}  // namespace draw
