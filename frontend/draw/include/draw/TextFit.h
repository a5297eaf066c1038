// The rule that breaks a label into lines and shrinks it to fit its box, on
// top of a front end's own text measurements, so every front end (and the
// screen audit) fits a label to the same size.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace draw {

// A label shrinks to fit its box, but never below this fraction of its size.
inline constexpr float kMinFitFraction = 0.6f;

struct TextExtent {
  int width = 0;
  int height = 0;
  int lines = 0;
};

// A front end's measurements of its fonts, in pixels at a pixel size.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The width of one line (no newline in it); 0 for an empty one.
  virtual int LineWidth(std::string_view utf8, int size, bool bold) = 0;
  // The height of one line; 0 when the font cannot be had at this size.
  virtual int LineHeight(int size, bool bold) = 0;
  // From one line's top to the next one's.
  virtual int LineSkip(int size, bool bold) = 0;
};

// The lines of a label: broken at newlines and, greedily, at spaces so that
// none is wider than `wrapWidth` where a break allows it (0: only at
// newlines). A word wider than the line stays whole and shows as too wide.
// For a front end that lays out the lines itself (the browser's canvas).
std::vector<std::string> BreakLines(TextMeasurer& m, std::string_view utf8, int size, bool bold, int wrapWidth);

// The size of the lines BreakLines makes.
TextExtent MeasureLines(TextMeasurer& m, std::string_view utf8, int size, bool bold, int wrapWidth);

// The largest size from `size` down to kMinFitFraction of it at which the text
// fits a `boxW` x `boxH` box (wrapped at the box width when `wrap`); the
// smallest one when nothing fits.
int FitSize(TextMeasurer& m, std::string_view utf8, int size, bool bold, float boxW, float boxH, bool wrap);

}  // namespace draw
