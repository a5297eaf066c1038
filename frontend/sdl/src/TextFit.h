// The bundled fonts measured with SDL_ttf, for the shared line-breaking and
// shrink-to-fit rule (draw/TextFit.h) that the drawing and the screen audit use.
#pragma once

#include <draw/TextFit.h>

#include "TextCache.h"

namespace frontend {

class FontMeasurer final : public draw::TextMeasurer {
 public:
  explicit FontMeasurer(Fonts& f) : fonts(f) {}
  int LineWidth(std::string_view utf8, int size, bool bold) override;
  int LineHeight(int size, bool bold) override;
  int LineSkip(int size, bool bold) override;

 private:
  Fonts& fonts;
};

}  // namespace frontend
