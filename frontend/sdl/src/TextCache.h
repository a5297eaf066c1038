// The bundled fonts and the cache of label textures: one texture per label
// content (lines, size, weight, alignment, colour), made once and
// kept while it is drawn. Glyphs are rendered in the label's own colour, so
// drawing one blends it and no more (tinting at draw time takes the software
// renderer's slow path); a colour change makes a new texture, unless the
// colour keeps changing, which tints white glyphs instead. Alpha is applied
// when drawing, so fades never make one; neither do scale animations, because
// a label is rendered at its reference size and scaled when drawn.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <draw/DrawList.h>
#include <engine/Log.h>

namespace frontend {

class Fonts {
 public:
  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Reads the font files whole through SDL (so they come from an Android
  // package too). The bold face may be missing: labels then use the regular one.
  bool Load(const std::string& regular, const std::string& bold, engine::Log& log, std::string& error);
  // The face at a pixel size, opened on first use.
  TTF_Font* Get(int size, bool bold);
  bool Covers(std::u16string_view text);

 private:
  std::vector<uint8_t> regularData;
  std::vector<uint8_t> boldData;
  std::map<std::pair<int, bool>, TTF_Font*> faces;
};

using draw::HAlign;

struct TextKey {
  std::string text;  // UTF-8, its lines already broken (by the draw list) at newlines
  int size = 0;
  bool bold = false;
  HAlign align = HAlign::Center;
  Uint8 r = 255, g = 255, b = 255;  // the glyphs' colour; alpha is the label's, at draw time
  bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
  size_t operator()(const TextKey& k) const;
};

struct TextTexture {
  SDL_Texture* texture = nullptr;
  std::uint64_t serial = 0;  // names these pixels; never reused
  int width = 0;
  int height = 0;
  long long lastUsedFrame = 0;
};

class TextCache {
 public:
  // A label texture not drawn for this many frames is let go.
  static constexpr long long kKeepFrames = 600;
  // Contents that could not be rendered are not tried again for kKeepFrames,
  // and at most this many are remembered at once.
  static constexpr size_t kMaxFailed = 256;
  // A content asked in more than this many new colours, each within
  // kColourWindow frames of the one before, is being animated: its white
  // glyphs are tinted when drawing until a colour holds for the window.
  static constexpr int kMaxColoursInWindow = 3;
  static constexpr long long kColourWindow = 30;

  TextCache(SDL_Renderer* r, Fonts& f, engine::Log& l) : renderer(r), fonts(f), log(&l) {}
  void SetLog(engine::Log& l) { log = &l; }
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture for this content (glyphs in the key's colour on transparent),
  // or null when there is nothing to draw or it cannot be rendered. While the
  // content's colour keeps changing, white glyphs and `modulate` set: the
  // caller tints them with the key's colour.
  const TextTexture* Get(const TextKey& key, long long frame, bool& modulate);
  void Sweep(long long frame);
  void Clear();

  long long renders = 0;
  size_t Size() const { return entries.size(); }
  size_t Failed() const { return failed.size(); }

 private:
  // New colours a content was asked in, the last of them and when.
  struct ColourChanges {
    int colours = 0;
    long long lastFrame = 0;
    Uint8 r = 0, g = 0, b = 0;
  };
  const TextTexture* Render(const TextKey& key, long long frame);

  SDL_Renderer* renderer;
  Fonts& fonts;
  engine::Log* log;
  std::unordered_map<TextKey, TextTexture, TextKeyHash> entries;
  std::unordered_map<TextKey, long long, TextKeyHash> failed;  // by the frame it failed in
  std::unordered_map<TextKey, ColourChanges, TextKeyHash> colourChanges;  // by the content in white
};

}  // namespace frontend
