// The bundled fonts and the cache of label textures: one texture per label
// content (text, size, weight, wrap width, alignment), made once and kept while
// it is drawn. Colour and alpha are applied when drawing, so colour changes
// and fades never make a new texture; neither do scale animations, because a
// label is rendered at its reference size and scaled when drawn.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

enum class HAlign { Left, Center, Right };

struct TextKey {
  std::string text;  // UTF-8
  int size = 0;
  bool bold = false;
  int wrapWidth = 0;  // pixels; 0 breaks only at newlines
  HAlign align = HAlign::Center;
  bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
  size_t operator()(const TextKey& k) const;
};

struct TextTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  long long lastUsedFrame = 0;
};

class TextCache {
 public:
  // A label texture not drawn for this many frames is let go.
  static constexpr long long kKeepFrames = 600;

  TextCache(SDL_Renderer* r, Fonts& f, engine::Log& l) : renderer(r), fonts(f), log(&l) {}
  void SetLog(engine::Log& l) { log = &l; }
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture for this content (white glyphs on transparent), or null when
  // there is nothing to draw or it cannot be rendered.
  const TextTexture* Get(const TextKey& key, long long frame);
  void Sweep(long long frame);
  void Clear();

  long long renders = 0;
  size_t Size() const { return entries.size(); }

 private:
  SDL_Renderer* renderer;
  Fonts& fonts;
  engine::Log* log;
  std::unordered_map<TextKey, TextTexture, TextKeyHash> entries;
  std::unordered_map<TextKey, long long, TextKeyHash> failed;  // logged once, retried after kKeepFrames
};

}  // namespace frontend
