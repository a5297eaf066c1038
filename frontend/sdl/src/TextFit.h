// Measuring labels with the bundled fonts, and the shrink-to-fit rule that the
// drawing and the screen audit share, so both see the same size.
#pragma once

#include <string>

#include "TextCache.h"
#include "frontend/TextMeasure.h"

namespace frontend {

// Lines broken at spaces and newlines so that none is wider than `wrapWidth`
// where a break allows it (0: only at newlines), as SDL_ttf breaks them.
TextExtent MeasureLines(Fonts& fonts, const std::string& utf8, int size, bool bold, int wrapWidth);

// The largest size from `size` down to kMinFitFraction of it at which the text
// fits a `boxW` x `boxH` box (wrapped at the box width when `wrap`); the
// smallest one when nothing fits.
int FitSize(Fonts& fonts, const std::string& utf8, int size, bool bold, float boxW, float boxH, bool wrap);

}  // namespace frontend
