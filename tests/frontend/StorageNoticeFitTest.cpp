// The storage notice's texts, drawn as the front end draws labels, fit their strip in every language.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <engine/Math.h>
#include <engine/Unicode.h>

#include "progress/StorageNotice.h"

namespace {

// Renders each notice text through SDL_ttf at the notice's own font size, wrapped at the canvas
// width less a margin on both sides, then compares the resulting surface with that wrap width and
// with the strip's height.
TEST(StorageNoticeFitTest, EveryTextFitsTheStripInEveryLanguage) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  TTF_Font* font = TTF_OpenFont(PW_ASSETS_DIR "/fonts/DejaVuSans.ttf", StorageNotice::kFontSize);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  const int wrap = static_cast<int>(engine::kCanvasWidth - 2 * StorageNotice::kTextMargin);
  for (const StorageNotice::Texts* texts :
       {&StorageNotice::m_storageFull, &StorageNotice::m_storageRefused, &StorageNotice::m_saveUnreadable}) {
    for (std::u16string_view text : *texts) {
      const std::string utf8 = engine::Utf16ToUtf8(std::u16string(text));
      // The surface covers all the wrapped lines together, so a translation that needs too many
      // lines shows up as excess height in the check below.
      SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(font, utf8.c_str(), SDL_Color{255, 255, 255, 255}, wrap);
      ASSERT_NE(drawn, nullptr) << TTF_GetError();
      EXPECT_LE(drawn->w, wrap) << utf8;
      EXPECT_LE(drawn->h, static_cast<int>(StorageNotice::kHeight)) << utf8 << " runs out of the strip";
      SDL_FreeSurface(drawn);
    }
  }
  TTF_CloseFont(font);
  TTF_Quit();
}

}  // namespace
