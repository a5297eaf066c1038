// The tree as a front end draws it: a list of commands (fills, pictures and
// labels in canvas units, in draw order), built the same way for every front
// end. A front end executes the list with its own means (textures, a canvas
// 2D context) and gives the builder two things only it knows: how wide its
// text is, and the size of a picture file once decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <engine/Engine.h>

#include "draw/TextFit.h"

namespace draw {

// Colour channels as bytes, alpha straight (not premultiplied).
struct Rgba {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  friend bool operator==(Rgba, Rgba) = default;
};

Rgba ToRgba(const engine::Color& c);

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct Command {
  enum class Kind : std::uint8_t { Fill, Picture, Label };
  Kind kind = Kind::Fill;
  // Fill: the rectangle. Picture: where the picture goes, its aspect already
  // kept when the image asks for it. Label: the box the label is placed in.
  engine::Rect dst;
  // Fill: its colour. Picture: the tint multiplied into its pixels, and its
  // alpha. Label: the glyphs' colour and alpha.
  Rgba color;
  // Picture: the file. Label: the text, UTF-8.
  std::string text;
  // Label only.
  int size = 0;        // the font size after fitting, in pixels at scale 1
  bool bold = false;
  int wrapWidth = 0;   // lines break at spaces to fit this width at scale 1 (0: only at newlines)
  // The text as the lines to draw, broken by BreakLines at `size` and
  // `wrapWidth`: every front end draws these and breaks nothing itself, so
  // all of them show the same lines.
  std::vector<std::string> lines;
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  // The label is laid out at scale 1 and drawn scaled by this (both > 0), so
  // a pop-in animation never changes its line breaks. Rendered text of width
  // w and height h lands at width w * scale.x and height h * scale.y, placed
  // in `dst` by the alignments; at scale 1 on whole pixels.
  engine::Vec2 scale{1, 1};

  friend bool operator==(const Command&, const Command&) = default;

  // A fill whose colour lets what is under it show through.
  bool Translucent() const { return kind == Kind::Fill && color.a < 255; }
  // A fill over every pixel of a canvas of that size.
  bool CoversTheCanvas(engine::Vec2 canvas = {engine::kCanvasWidth, engine::kCanvasHeight}) const;
  // The dimming layer under a dialog: a translucent fill over the whole canvas.
  bool DimsTheCanvas(engine::Vec2 canvas = {engine::kCanvasWidth, engine::kCanvasHeight}) const {
    return Translucent() && CoversTheCanvas(canvas);
  }
};

// How many of the commands lie under the last dimming layer, that layer
// included: the part a front end may hold as a picture while it stays the
// same frame after frame. 0 when there is no dimming layer.
size_t HeldBoundary(const std::vector<Command>& list, engine::Vec2 canvas = {engine::kCanvasWidth, engine::kCanvasHeight});

struct PictureSize {
  int width = 0;   // the picture's own size, as in its file: its shape
  int height = 0;
};

// A front end's pictures by file.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The size of the picture in `file`, or none when it cannot be drawn (yet):
  // missing, broken, too large or still loading. Such a picture is drawn as
  // a fill of its tint, never as a hole.
  virtual std::optional<PictureSize> Size(const std::string& file) = 0;
};

// The colours of slider parts that have no image of their own.
inline constexpr Rgba kSliderTrack{0xD0, 0xD5, 0xDD, 0xFF};
inline constexpr Rgba kSliderFill{0x2E, 0x7D, 0x32, 0xFF};

class DrawListBuilder {
 public:
  DrawListBuilder(TextMeasurer& text, PictureSource& files) : measure(text), pictures(files) {}

  // Every active object of the engine's tree in draw order, as commands
  // (replacing `out`'s contents): objects without area and fully transparent
  // parts add none; an image adds a picture or, without one, a fill; a label
  // is fitted to its box by FitSize (a label of a fit group at the group's
  // smallest size).
  void Build(engine::Engine& e, std::vector<Command>& out);
  // One object's commands, added to `out`.
  void Add(engine::Object& o, std::vector<Command>& out);

  // The size a label is fitted at by itself, or 0 when it draws nothing.
  int OwnSize(engine::Object& o, const engine::Text& t);

  // Shrink-to-fit sizes kept, by content and box.
  size_t FittedSizes() const { return fitted.size(); }
  // A bound on them, for texts that keep changing.
  static constexpr size_t kMaxFittedSizes = 4096;

 private:
  int FittedSize(const std::string& text, int size, bool bold, float w, float h, bool wrap);
  const std::vector<std::string>& Lines(const std::string& text, int size, bool bold, int wrapWidth);
  void AddFill(const engine::Rect& r, Rgba c, std::vector<Command>& out);
  void AddLabel(engine::Object& o, const engine::Text& t, std::vector<Command>& out);

  TextMeasurer& measure;
  PictureSource& pictures;
  // A label is measured once for its content and box, not every frame.
  std::unordered_map<std::string, int> fitted;
  // And broken into lines once, by content, size and width (as many kept).
  std::unordered_map<std::string, std::vector<std::string>> broken;
  // The size each fit group is drawn at in the list being built.
  std::unordered_map<int, int> groupSizes;
};

}  // namespace draw
