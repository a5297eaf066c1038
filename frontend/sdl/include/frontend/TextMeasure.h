// Text measured as the front end draws it: size, line breaks and the
// shrink-to-fit size of a label (by draw::FitSize), and whether the bundled font has every glyph.
// Needs no window, so checks of the screens can run headless.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <draw/TextFit.h>

namespace frontend {

using draw::kMinFitFraction;
using draw::TextExtent;

class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;

  // Reads the regular and bold faces of the assets folder's fonts/.
  bool Load(const std::string& assetsDir, std::string& error);

  TextExtent Measure(std::u16string_view text, int size, bool bold, int wrapWidth);
  // The font size the front end draws a label at in a box of this size.
  int FitSize(std::u16string_view text, int size, bool bold, float boxW, float boxH, bool wrap);
  // These fonts' measurements, for the shared fitting rule and draw lists.
  draw::TextMeasurer& Measurer();
  // The characters of `text` the font has no glyph for (spaces and newlines need none).
  std::u16string Missing(std::u16string_view text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
};

}  // namespace frontend
