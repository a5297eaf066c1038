// The tree → records for the page's canvas, and label fitting through the
// page's own text measuring (the browser draws the glyphs, so it measures them).
#include "WebDraw.h"

#include <algorithm>
#include <cmath>

#include <engine/Unicode.h>

#include "WebHost.h"

namespace web {

namespace {

// The page keeps every string it was told about; past this many the table is
// rebuilt, so labels that keep changing (a countdown) cannot grow it forever.
constexpr size_t kMaxStrings = 4096;
constexpr size_t kMaxFits = 2048;

// Slider parts without an image of their own still show, as in the window.
const engine::Color kSliderTrack = engine::Color::Bytes(0xD0, 0xD5, 0xDD);
const engine::Color kSliderFill = engine::Color::Bytes(0x2E, 0x7D, 0x32);

int HAlign(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::LowerLeft: return 0;
    case engine::TextAnchor::UpperRight:
    case engine::TextAnchor::MiddleRight:
    case engine::TextAnchor::LowerRight: return 2;
    default: return 1;
  }
}

int VAlign(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::UpperCenter:
    case engine::TextAnchor::UpperRight: return 0;
    case engine::TextAnchor::LowerLeft:
    case engine::TextAnchor::LowerCenter:
    case engine::TextAnchor::LowerRight: return 2;
    default: return 1;
  }
}

// Lines of `utf8` broken at newlines and, when `wrapWidth` > 0, greedily at spaces.
std::vector<std::string> BreakLines(const std::string& utf8, int size, bool bold, int wrapWidth, double& widest) {
  std::vector<std::string> lines;
  widest = 0;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    const std::string paragraph = utf8.substr(start, end - start);
    std::string line;
    size_t p = 0;
    if (paragraph.empty()) lines.emplace_back();
    while (p < paragraph.size()) {
      size_t q = paragraph.find(' ', p);
      if (q == std::string::npos) q = paragraph.size();
      const std::string word = paragraph.substr(p, q - p);
      const std::string joined = line.empty() ? word : line + " " + word;
      if (!line.empty() && wrapWidth > 0 && HostTextWidth(joined, size, bold) > wrapWidth) {
        widest = std::max(widest, HostTextWidth(line, size, bold));
        lines.push_back(line);
        line = word;
      } else {
        line = joined;
      }
      p = q + 1;
    }
    if (!paragraph.empty()) {
      widest = std::max(widest, HostTextWidth(line, size, bold));
      lines.push_back(line);
    }
    if (end == utf8.size()) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

FittedLabel WebDraw::Fit(const std::string& utf8, int size, bool bold, float boxW, float boxH, bool wrap) {
  std::string key = utf8;
  key += '\0';
  key += std::to_string(size) + (bold ? "b" : "r") + (wrap ? "w" : "n") + std::to_string(std::lround(boxW * 4)) + "x" +
         std::to_string(std::lround(boxH * 4));
  if (auto it = fits.find(key); it != fits.end()) return it->second;
  if (fits.size() >= kMaxFits) fits.clear();
  FittedLabel out;
  const int smallest = std::max(1, static_cast<int>(std::ceil(static_cast<float>(size) * 0.6f)));
  const int wrapWidth = wrap ? std::max(1, static_cast<int>(boxW)) : 0;
  for (int s = size; s >= smallest; --s) {
    double widest = 0;
    out.size = s;
    out.lines = BreakLines(utf8, s, bold, wrapWidth, widest);
    const double lineHeight = HostLineHeight(s, bold);
    const double height = out.lines.empty() ? 0 : lineHeight * static_cast<double>(out.lines.size());
    if (s == smallest || (widest <= boxW && height <= boxH)) break;
  }
  fits.emplace(std::move(key), out);
  return out;
}

int WebDraw::StringId(const std::string& s) {
  if (auto it = strings.find(s); it != strings.end()) return it->second;
  if (strings.size() >= kMaxStrings) {
    strings.clear();
    HostClearStrings();
  }
  const int id = static_cast<int>(strings.size());
  strings.emplace(s, id);
  HostString(id, s);
  return id;
}

std::string WebDraw::Address(const std::string& file) const {
  if (file.rfind(root, 0) == 0) return file.substr(root.size());
  return file;
}

void WebDraw::Push(Kind kind, const engine::Rect& r, const engine::Color& c, int string, float size, int flags,
                   engine::Vec2 scale, int lines) {
  const float record[kCommandFloats] = {static_cast<float>(kind), r.x, r.y, r.w, r.h, c.r, c.g, c.b, c.a,
                                        static_cast<float>(string), size, static_cast<float>(flags), scale.x, scale.y,
                                        static_cast<float>(lines), 0};
  records.insert(records.end(), record, record + kCommandFloats);
}

void WebDraw::Fill(const engine::Rect& r, const engine::Color& c) {
  if (c.a <= 0) return;
  Push(Kind::Fill, r, c);
}

void WebDraw::Label(engine::Object& o, const engine::Text& t) {
  if (t.text.empty() || t.color.a <= 0) return;
  const engine::Vec2 scale = o.LossyScale();
  const float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  if (sx <= 0 || sy <= 0) return;
  const engine::Rect r = o.CanvasRect();
  // Measured in the label's own, unscaled box, so a pop-in never changes the line breaks.
  FittedLabel fit = Fit(engine::Utf16ToUtf8(t.text), std::clamp(t.fontSize, 1, 512), t.bold, r.w / sx, r.h / sy, t.wrap);
  std::string joined;
  for (size_t i = 0; i < fit.lines.size(); ++i) joined += (i ? "\n" : "") + fit.lines[i];
  const int flags = (t.bold ? kBold : 0) | HAlign(t.alignment) << kHAlignShift | VAlign(t.alignment) << kVAlignShift;
  Push(Kind::Label, r, t.color, StringId(joined), static_cast<float>(fit.size), flags, {sx, sy},
       static_cast<int>(fit.lines.size()));
}

void WebDraw::Object(engine::Object& o) {
  const engine::Rect r = o.CanvasRect();
  const bool hasArea = r.w > 0 && r.h > 0;
  auto* image = o.GetComponent<engine::Image>();
  if (image && hasArea) {
    if (image->picture) {
      // The page draws the picture, or the image's colour while it loads or when it cannot be decoded.
      Push(Kind::Picture, r, image->color, StringId(Address(image->picture->file.string())), 0,
           image->preserveAspect ? kPreserveAspect : 0);
    } else {
      Fill(r, image->color);
    }
  }
  if (!image && hasArea) {
    if (o.GetComponent<engine::Slider>()) {
      Fill(r, kSliderTrack);
    } else if (engine::Object* parent = o.Parent()) {
      auto* slider = parent->GetComponent<engine::Slider>();
      if (slider && slider->fillRect.Get() == &o) Fill(r, kSliderFill);
    }
  }
  if (auto* text = o.GetComponent<engine::Text>()) Label(o, *text);
}

void WebDraw::Build(engine::Engine& engine) {
  records.clear();
  engine.VisitDrawOrder([this](engine::Object& o) { Object(o); });
}

void WebDraw::Send() const { HostDraw(records.data(), records.size()); }

}  // namespace web
