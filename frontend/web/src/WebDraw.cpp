// The shared draw list → records for the page's canvas.
#include <web/WebDraw.h>

#include <cmath>

#include <web/WebHost.h>

namespace web {

namespace {

// Caps the width table alone: on reaching it, LineWidth drops the whole table, which costs only
// fresh measurements. Heights have no cap.
constexpr size_t kMaxMeasures = 8192;

}  // namespace

int PageText::LineWidth(std::string_view utf8, int size, bool bold) {
  std::string key(utf8);
  // The NUL keeps text and size apart: without it, "Lv 1" at size 20 and "Lv " at size 120 would
  // both give "Lv 120r".
  key += '\0' + std::to_string(size) + (bold ? "b" : "r");
  if (auto it = widths.find(key); it != widths.end()) return it->second;
  if (widths.size() >= kMaxMeasures) widths.clear();
  const int w = static_cast<int>(std::ceil(HostTextWidth(std::string(utf8), size, bold)));
  widths.emplace(std::move(key), w);
  return w;
}

int PageText::LineHeight(int size, bool bold) {
  // Doubling leaves the lowest bit for the weight: size 32 is 64 regular and 65 bold.
  const int key = size * 2 + (bold ? 1 : 0);
  if (auto it = heights.find(key); it != heights.end()) return it->second;
  const int h = static_cast<int>(std::ceil(HostLineHeight(size, bold)));
  heights.emplace(key, h);
  return h;
}

std::string PagePictures::Address(const std::string& file) const {
  // With root "/site/", "/site/img/a.png" becomes "img/a.png"; a path outside the root passes
  // unchanged.
  return file.rfind(root, 0) == 0 ? file.substr(root.size()) : file;
}

std::optional<draw::PictureSize> PagePictures::Size(const std::string& file) {
  const std::string address = Address(file);
  auto [it, first] = byAddress.try_emplace(address);
  State& s = it->second;
  // Only the call that inserts the entry asks the page; after a false answer, later calls wait for
  // Arrived to set `known`.
  if (first) s.known = HostLoadPicture(address, s.size.width, s.size.height);
  if (!s.known || s.size.width <= 0 || s.size.height <= 0) return std::nullopt;
  return s.size;
}

void PagePictures::Arrived(const std::string& address, int width, int height) {
  // Creates the entry if Size never asked for this address; a later Size then finds it and does
  // not ask the page.
  State& s = byAddress[address];
  s.known = true;
  s.size = {width, height};
}

int WebDraw::StringId(const std::string& s) {
  if (auto it = strings.find(s); it != strings.end()) return it->second;
  // Numbers run from 0 without gaps and start again once the table is cleared, so the page's table
  // must be cleared with it.
  const int id = static_cast<int>(strings.size());
  strings.emplace(s, id);
  HostString(id, s);
  return id;
}

std::string WebDraw::Lines(const draw::Command& label) {
  std::string joined;
  for (size_t i = 0; i < label.lines.size(); ++i) {
    if (i) joined += '\n';
    joined += label.lines[i];
  }
  return joined;
}

void WebDraw::Push(const draw::Command& c, Kind kind, int string, int flags, float lineHeight, float lineSkip) {
  float r[kCommandFloats];
  r[record::kKind] = static_cast<float>(kind);
  r[record::kX] = c.dst.x;
  r[record::kY] = c.dst.y;
  r[record::kW] = c.dst.w;
  r[record::kH] = c.dst.h;
  r[record::kR] = static_cast<float>(c.color.r);
  r[record::kG] = static_cast<float>(c.color.g);
  r[record::kB] = static_cast<float>(c.color.b);
  r[record::kA] = static_cast<float>(c.color.a);
  r[record::kString] = static_cast<float>(string);
  r[record::kSize] = static_cast<float>(c.size);
  r[record::kFlags] = static_cast<float>(flags);
  r[record::kScaleX] = c.scale.x;
  r[record::kScaleY] = c.scale.y;
  r[record::kLineHeight] = lineHeight;
  r[record::kLineSkip] = lineSkip;
  records.insert(records.end(), r, r + kCommandFloats);
}

void WebDraw::Draw(engine::Engine& engine) {
  // Must come before any StringId call of this frame, as clearing later would leave records
  // pointing at reused numbers.
  if (strings.size() >= kMaxStrings) {
    strings.clear();
    HostClearStrings();
  }
  builder->Build(engine, commands);
  records.clear();
  for (const draw::Command& c : commands) {
    switch (c.kind) {
      // A fill has no string, hence -1, which StringId never returns.
      case draw::Command::Kind::Fill: Push(c, Kind::Fill, -1, 0, 0, 0); break;
      case draw::Command::Kind::Picture: Push(c, Kind::Picture, StringId(pictures.Address(c.text)), 0, 0, 0); break;
      case draw::Command::Kind::Label: {
        // Bold, centred and middle gives 1 | 1 << 1 | 1 << 3 = 11.
        const int flags = (c.bold ? kBold : 0) | static_cast<int>(c.hAlign) << kHAlignShift |
                          static_cast<int>(c.vAlign) << kVAlignShift;
        Push(c, Kind::Label, StringId(Lines(c)), flags, static_cast<float>(text.LineHeight(c.size, c.bold)),
             static_cast<float>(text.LineSkip(c.size, c.bold)));
        break;
      }
    }
  }
  // One record per command, so the held part is as many records.
  HostDraw(records.data(), records.size(), draw::HeldBoundary(commands, engine.GetScreen().CanvasSize()));
}

void WebDraw::FontsChanged() {
  // Goes before the new builder, which measures through this same object and would otherwise get
  // the old fonts' widths.
  text.Forget();
  // The builder keeps fitted sizes by content and box; a new one measures with the new fonts.
  builder = std::make_unique<draw::DrawListBuilder>(text, pictures);
}

}  // namespace web
