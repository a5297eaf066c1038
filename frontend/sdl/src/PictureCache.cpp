// Picture textures decoded through SDL_image and kept while drawn.
#include "PictureCache.h"
#include "TextureSweep.h"

#include <SDL_image.h>

#include <engine/Resources.h>

namespace frontend {

PictureCache::~PictureCache() { Clear(); }

void PictureCache::Clear() {
  for (auto& [file, entry] : entries) SDL_DestroyTexture(entry.texture);
  entries.clear();
  failed.clear();
}

const PictureTexture* PictureCache::Get(const std::string& file, long long frame) {
  auto it = entries.find(file);
  if (it != entries.end()) {
    it->second.lastUsedFrame = frame;
    return &it->second;
  }
  if (failed.count(file)) return nullptr;
  auto fail = [&](const std::string& why) -> const PictureTexture* {
    failed.insert(file);
    log->Error("Pictures: cannot draw '" + file + "': " + why);
    return nullptr;
  };
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return fail(SDL_GetError());
  SDL_Surface* surface = IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!surface) return fail(IMG_GetError());
  if (surface->w > engine::kMaxPictureSide || surface->h > engine::kMaxPictureSide) {
    SDL_FreeSurface(surface);
    return fail("the picture is too large");
  }
  bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || surface->format->palette ||
                  SDL_HasColorKey(surface);
  // In the canvas's own format, the software renderer scales a picture straight into it.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!converted) return fail(SDL_GetError());
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, converted);
  int w = converted->w, h = converted->h;
  SDL_FreeSurface(converted);
  if (!texture) return fail(SDL_GetError());
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  auto [pos, inserted] = entries.emplace(file, PictureTexture{texture, w, h, frame, hasAlpha});
  return &pos->second;
}

void PictureCache::Sweep(long long frame) { SweepUnusedTextures(entries, frame, kKeepFrames); }

}  // namespace frontend
