// Measuring labels with the bundled fonts, and the shrink-to-fit rule that the
// drawing and the screen audit share.
#include "TextFit.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include <engine/Log.h>
#include <engine/Unicode.h>

namespace frontend {

namespace {

int Width(TTF_Font* face, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(face, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

TextExtent MeasureLines(Fonts& fonts, const std::string& utf8, int size, bool bold, int wrapWidth) {
  TextExtent out;
  TTF_Font* face = fonts.Get(size, bold);
  if (!face || utf8.empty()) return out;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    const std::string paragraph = utf8.substr(start, end - start);
    // Greedy breaks at spaces; a word wider than the line stays whole and shows as too wide.
    std::string line;
    size_t p = 0;
    auto flush = [&] {
      out.width = std::max(out.width, Width(face, line));
      out.lines += 1;
      line.clear();
    };
    if (paragraph.empty()) out.lines += 1;
    while (p < paragraph.size()) {
      size_t q = paragraph.find(' ', p);
      if (q == std::string::npos) q = paragraph.size();
      const std::string word = paragraph.substr(p, q - p);
      const std::string joined = line.empty() ? word : line + " " + word;
      if (!line.empty() && wrapWidth > 0 && Width(face, joined) > wrapWidth) {
        flush();
        line = word;
      } else {
        line = joined;
      }
      p = q + 1;
    }
    if (!paragraph.empty()) flush();
    if (end == utf8.size()) break;
    start = end + 1;
  }
  out.height = out.lines > 0 ? TTF_FontHeight(face) + (out.lines - 1) * TTF_FontLineSkip(face) : 0;
  return out;
}

int FitSize(Fonts& fonts, const std::string& utf8, int size, bool bold, float boxW, float boxH, bool wrap) {
  const int smallest = std::max(1, static_cast<int>(std::ceil(static_cast<float>(size) * kMinFitFraction)));
  for (int s = size; s > smallest; --s) {
    const TextExtent e = MeasureLines(fonts, utf8, s, bold, wrap ? std::max(1, static_cast<int>(boxW)) : 0);
    if (static_cast<float>(e.width) <= boxW && static_cast<float>(e.height) <= boxH) return s;
  }
  return smallest;
}

struct TextMeasure::Impl {
  bool ttfStarted = false;
  engine::Log log;
  Fonts fonts;
};

TextMeasure::TextMeasure() : impl(std::make_unique<Impl>()) {}

TextMeasure::~TextMeasure() {
  const bool started = impl->ttfStarted;
  impl.reset();  // the faces close before SDL_ttf stops
  if (started) TTF_Quit();
}

bool TextMeasure::Load(const std::string& assetsDir, std::string& error) {
  if (!impl->ttfStarted) {
    if (TTF_Init() != 0) {
      error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
      return false;
    }
    impl->ttfStarted = true;
  }
  const std::string dir = assetsDir.empty() ? std::string() : assetsDir + "/";
  return impl->fonts.Load(dir + "fonts/DejaVuSans.ttf", dir + "fonts/DejaVuSans-Bold.ttf", impl->log, error);
}

TextExtent TextMeasure::Measure(std::u16string_view text, int size, bool bold, int wrapWidth) {
  return MeasureLines(impl->fonts, engine::Utf16ToUtf8(std::u16string(text)), size, bold, wrapWidth);
}

int TextMeasure::FitSize(std::u16string_view text, int size, bool bold, float boxW, float boxH, bool wrap) {
  return frontend::FitSize(impl->fonts, engine::Utf16ToUtf8(std::u16string(text)), size, bold, boxW, boxH, wrap);
}

std::u16string TextMeasure::Missing(std::u16string_view text) {
  std::u16string missing;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t n = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    std::u16string_view one = text.substr(i, n);
    if (!impl->fonts.Covers(one)) missing += one;
    i += n - 1;
  }
  return missing;
}

}  // namespace frontend
