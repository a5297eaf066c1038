// Fonts read through SDL and label textures made by SDL_ttf, cached by content.
#include "TextCache.h"
#include "TextureSweep.h"

#include <algorithm>
#include <functional>

#include <engine/Unicode.h>

namespace frontend {

namespace {

// Font files are a few hundred kilobytes; refuse anything absurd.
constexpr Sint64 kMaxFontBytes = 64 << 20;
// Glyphs larger than this are never needed on a 1920-unit-high canvas.
constexpr int kMaxFontSize = 512;
// One label texture may not exceed the canvas by much; a runaway text must not take the memory.
constexpr int kMaxTextureSide = 4096;

// On failure out may already be resized or hold a partial read, so the caller must not use it.
// SDL_RWsize returns a negative value when the size is unknown, and the size check turns that away
// along with empty files.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) {
    error = "cannot open '" + path + "': " + SDL_GetError();
    return false;
  }
  Sint64 size = SDL_RWsize(rw);
  if (size <= 0 || size > kMaxFontBytes) {
    SDL_RWclose(rw);
    error = "'" + path + "' is empty or not a font";
    return false;
  }
  out.resize(static_cast<size_t>(size));
  size_t got = SDL_RWread(rw, out.data(), 1, out.size());
  SDL_RWclose(rw);
  if (got != out.size()) {
    error = "cannot read '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace

// A face that could not be opened is cached as null, hence the check. The font buffers are members
// too and are still alive here, as the open faces need.
Fonts::~Fonts() {
  for (auto& [key, face] : faces) {
    if (face) TTF_CloseFont(face);
  }
}

bool Fonts::Load(const std::string& regular, const std::string& bold, engine::Log& log, std::string& error) {
  if (!ReadWhole(regular, regularData, error)) return false;
  // Check now that it is a font, so a bad file fails at start and not at the first label.
  if (!Get(32, false)) {
    error = "'" + regular + "' is not a font SDL_ttf can read: " + TTF_GetError();
    return false;
  }
  std::string boldError;
  if (!ReadWhole(bold, boldData, boldError)) {
    // Get takes a non-empty boldData as a usable bold face, so the bytes of a partial read must
    // go.
    boldData.clear();
    log.Error("Fonts: no bold face (" + boldError + "); bold labels use the regular one");
  }
  return true;
}

// Results are cached per clamped size and weight, null included, so a size that fails is not
// opened again on every call. A request for 600 shares the face of 512, and without bold data a
// bold 32 shares the regular 32.
TTF_Font* Fonts::Get(int size, bool bold) {
  size = std::clamp(size, 1, kMaxFontSize);
  if (bold && boldData.empty()) bold = false;
  auto key = std::make_pair(size, bold);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  const std::vector<uint8_t>& data = bold ? boldData : regularData;
  TTF_Font* face = nullptr;
  if (!data.empty()) {
    // SDL reads from this memory without copying it, so the buffer must not change or move while a
    // face is open. The 1 passed below makes SDL_ttf close rw, even when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    face = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
  }
  faces[key] = face;
  return face;
}

bool Fonts::Covers(std::u16string_view text) {
  TTF_Font* face = Get(32, false);
  if (!face) return false;
  std::u32string points;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
      ++i;
    }
    if (c == u' ' || c == u'\n') continue;
    if (!TTF_GlyphIsProvided32(face, static_cast<Uint32>(c))) return false;
  }
  return true;
}

size_t TextKeyHash::operator()(const TextKey& k) const {
  size_t h = std::hash<std::string>{}(k.text);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(static_cast<size_t>(k.size));
  mix(k.bold ? 1 : 0);
  mix(static_cast<size_t>(k.align));
  mix(static_cast<size_t>(k.r) << 16 | static_cast<size_t>(k.g) << 8 | k.b);
  return h;
}

TextCache::~TextCache() { Clear(); }

// Invalidates the pointers handed out by Get, and must run while the renderer still exists.
// Forgetting the failures lets those labels be tried again at once.
void TextCache::Clear() {
  for (auto& [key, entry] : entries) SDL_DestroyTexture(entry.texture);
  entries.clear();
  failed.clear();
}

// Returns null for empty text or a failed render. When modulate comes back true the texture is
// white and the caller has to tint it with the key's colour. A colour that already has its own
// texture returns early and is not counted as a change.
const TextTexture* TextCache::Get(const TextKey& key, long long frame, bool& modulate) {
  modulate = false;
  if (key.text.empty()) return nullptr;
  auto it = entries.find(key);
  if (it != entries.end()) {
    it->second.lastUsedFrame = frame;
    return &it->second;
  }
  // A content that keeps coming in new colours is a colour animation: one
  // texture per frame would be rendered and kept for nothing. Its white
  // glyphs are tinted when drawn instead.
  TextKey white = key;
  white.r = white.g = white.b = 255;
  ColourChanges& changes = colourChanges[white];
  // A new record has no colour yet; testing the count keeps its initial values from passing for a
  // real colour.
  bool sameAsBefore = changes.colours > 0 && changes.r == key.r && changes.g == key.g && changes.b == key.b;
  if (!sameAsBefore) {
    // lastFrame moves only when the colour changes, so a held colour lets the window run out, and
    // the next change then starts counting from 1.
    if (frame - changes.lastFrame > kColourWindow) changes.colours = 0;
    ++changes.colours;
    changes.lastFrame = frame;
    changes.r = key.r, changes.g = key.g, changes.b = key.b;
  }
  // Once the colour has held for the window, the label is rendered in it again.
  if (changes.colours > kMaxColoursInWindow && frame - changes.lastFrame <= kColourWindow) {
    modulate = true;
    auto w = entries.find(white);
    if (w != entries.end()) {
      w->second.lastUsedFrame = frame;
      return &w->second;
    }
    return Render(white, frame);
  }
  return Render(key, frame);
}

const TextTexture* TextCache::Render(const TextKey& key, long long frame) {
  if (auto f = failed.find(key); f != failed.end()) {
    if (frame - f->second <= kKeepFrames) return nullptr;
    failed.erase(f);
  }

  auto fail = [&](const std::string& why) -> const TextTexture* {
    if (failed.size() >= kMaxFailed) {
      auto oldest = std::min_element(failed.begin(), failed.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
      failed.erase(oldest);
    }
    failed[key] = frame;
    log->Error("Text: cannot draw '" + key.text + "': " + why);
    return nullptr;
  };
  TTF_Font* face = fonts.Get(key.size, key.bold);
  if (!face) return fail("no font");
#if SDL_TTF_VERSION_ATLEAST(2, 20, 0)
  TTF_SetFontWrappedAlign(face, key.align == HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                : key.align == HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_CENTER);
#endif
  // A wrap length of 0 breaks at the newlines only: the lines are the draw list's.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(face, key.text.c_str(), SDL_Color{key.r, key.g, key.b, 255}, 0);
  ++renders;
  if (!surface) return fail(TTF_GetError());
  if (surface->w > kMaxTextureSide || surface->h > kMaxTextureSide) {
    SDL_FreeSurface(surface);
    return fail("the text is too large to draw");
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!texture) return fail(SDL_GetError());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  auto [pos, inserted] = entries.emplace(key, TextTexture{texture, NewTextureSerial(), w, h, frame});
  return &pos->second;
}

void TextCache::Sweep(long long frame) {
  SweepUnusedTextures(entries, frame, kKeepFrames);
  std::erase_if(failed, [frame](const auto& f) { return frame - f.second > kKeepFrames; });
  // A record goes only once its window has passed, when Get would restart its count anyway.
  std::erase_if(colourChanges, [frame](const auto& c) { return frame - c.second.lastFrame > kColourWindow; });
}

}  // namespace frontend
