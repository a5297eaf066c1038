// The shared draw list as the browser draws it: the commands of
// draw::DrawListBuilder flattened into records that the page's canvas code
// reads straight out of the wasm memory, with the strings (picture
// addresses, label lines) named once and referred to by number. The page
// measures text and decodes pictures, so it is the builder's text measurer
// and picture source.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <draw/DrawList.h>
#include <engine/Engine.h>

namespace web {

// One record's fields, in order (the page reads them by these numbers: its
// constants.js is generated from this header): the kind, the rectangle, the
// colour's bytes 0..255, the string's number, then a label's size, flags,
// scale and line height and skip.
namespace record {
enum Field : int { kKind, kX, kY, kW, kH, kR, kG, kB, kA, kString, kSize, kFlags, kScaleX, kScaleY, kLineHeight, kLineSkip, kFields };
}  // namespace record
inline constexpr int kCommandFloats = record::kFields;
enum class Kind { Fill = 1, Picture = 2, Label = 3 };
// Flags of a label: bold, horizontal alignment (0 left, 1 centre, 2 right),
// vertical alignment (0 top, 1 middle, 2 bottom).
inline constexpr int kBold = 1;
inline constexpr int kHAlignShift = 1;
inline constexpr int kVAlignShift = 3;

// Text measured by the page's canvas in the game's web fonts, in whole
// canvas units (rounded up, so a label the page draws is never wider than
// the width it was fitted to).
class PageText final : public draw::TextMeasurer {
 public:
  int LineWidth(std::string_view utf8, int size, bool bold) override;
  int LineHeight(int size, bool bold) override;
  int LineSkip(int size, bool bold) override { return LineHeight(size, bold); }
  // The fonts arrived: every width and height is measured again.
  void Forget() { widths.clear(), heights.clear(); }

 private:
  std::unordered_map<std::string, int> widths;
  std::unordered_map<int, int> heights;
};

// Pictures the page fetches and decodes. The first ask for a file starts
// its loading; until the page reports its size the builder draws its tint.
class PagePictures final : public draw::PictureSource {
 public:
  explicit PagePictures(std::string siteRoot) : root(std::move(siteRoot)) {}
  std::optional<draw::PictureSize> Size(const std::string& file) override;
  // The page decoded the picture at `address` (0 x 0: it cannot be drawn).
  void Arrived(const std::string& address, int width, int height);
  // The address of a file of the module's file system on the site.
  std::string Address(const std::string& file) const;

 private:
  struct State {
    bool known = false;
    draw::PictureSize size;
  };
  std::string root;
  std::unordered_map<std::string, State> byAddress;
};

class WebDraw {
 public:
  // The page keeps every string it was told about; once a frame leaves this
  // many the table is rebuilt before the next one, so labels that keep
  // changing (a countdown) cannot grow it forever. Never during a frame: the
  // records already built refer to the strings by number.
  static constexpr size_t kMaxStrings = 4096;

  // `siteRoot` is where the site's files are in the module's file system.
  explicit WebDraw(std::string siteRoot)
      : pictures(std::move(siteRoot)), builder(std::make_unique<draw::DrawListBuilder>(text, pictures)) {}

  // The engine's frame as records, and hands them to the page.
  void Draw(engine::Engine& engine);
  void FontsChanged();
  PagePictures& Pictures() { return pictures; }
  const std::vector<draw::Command>& Commands() const { return commands; }

 private:
  int StringId(const std::string& s);
  // A label's lines, as the draw list broke them, joined by newlines.
  static std::string Lines(const draw::Command& label);
  void Push(const draw::Command& c, Kind kind, int string, int flags, float lineHeight, float lineSkip);

  PageText text;
  PagePictures pictures;
  std::unique_ptr<draw::DrawListBuilder> builder;
  std::vector<draw::Command> commands;
  std::vector<float> records;
  std::unordered_map<std::string, int> strings;
};

}  // namespace web
