// Measuring labels with the bundled fonts through SDL_ttf.
#include "TextFit.h"

#include <SDL_ttf.h>

#include "frontend/TextMeasure.h"

#include <string>

#include <engine/Log.h>
#include <engine/Unicode.h>

namespace frontend {

// Gives the shared line-breaking and shrink-to-fit code its pixel sizes from SDL_ttf faces, which
// Fonts opens on first use. TextMeasure owns both the fonts and the measurer that refers to them;
// it turns UTF-16 text into UTF-8 and hands it on with that measurer. Where there is no face, the
// line measures are 0.
int FontMeasurer::LineWidth(std::string_view utf8, int size, bool bold) {
  TTF_Font* face = fonts.Get(size, bold);
  int w = 0, h = 0;
  if (!face || utf8.empty() || TTF_SizeUTF8(face, std::string(utf8).c_str(), &w, &h) != 0) return 0;
  return w;
}

int FontMeasurer::LineHeight(int size, bool bold) {
  TTF_Font* face = fonts.Get(size, bold);
  return face ? TTF_FontHeight(face) : 0;
}

int FontMeasurer::LineSkip(int size, bool bold) {
  TTF_Font* face = fonts.Get(size, bold);
  return face ? TTF_FontLineSkip(face) : 0;
}

struct TextMeasure::Impl {
  bool ttfStarted = false;
  engine::Log log;
  Fonts fonts;
  // Declared after `fonts` because it keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  FontMeasurer measurer{fonts};
};

TextMeasure::TextMeasure() : impl(std::make_unique<Impl>()) {}

TextMeasure::~TextMeasure() {
  // Copied out first, since the reset below destroys the flag along with the rest.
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
    // Set once SDL_ttf runs, so a second Load does not start it again and the destructor's single
    // TTF_Quit matches.
    impl->ttfStarted = true;
  }
  // An empty folder gives a relative path; adding the slash anyway would point at the file
  // system's root.
  const std::string dir = assetsDir.empty() ? std::string() : assetsDir + "/";
  return impl->fonts.Load(dir + "fonts/DejaVuSans.ttf", dir + "fonts/DejaVuSans-Bold.ttf", impl->log, error);
}

TextExtent TextMeasure::Measure(std::u16string_view text, int size, bool bold, int wrapWidth) {
  return draw::MeasureLines(impl->measurer, engine::Utf16ToUtf8(std::u16string(text)), size, bold, wrapWidth);
}

int TextMeasure::FitSize(std::u16string_view text, int size, bool bold, float boxW, float boxH, bool wrap) {
  return draw::FitSize(impl->measurer, engine::Utf16ToUtf8(std::u16string(text)), size, bold, boxW, boxH, wrap);
}

draw::TextMeasurer& TextMeasure::Measurer() { return impl->measurer; }

std::u16string TextMeasure::Missing(std::u16string_view text) {
  std::u16string missing;
  for (size_t i = 0; i < text.size(); ++i) {
    // A surrogate pair is looked up as one character: U+1F600 is D83D DE00, so n is 2 and `i`
    // skips the second half. A character missing twice is listed twice.
    size_t n = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
    std::u16string_view one = text.substr(i, n);
    if (!impl->fonts.Covers(one)) missing += one;
    i += n - 1;
  }
  return missing;
}

}  // namespace frontend
