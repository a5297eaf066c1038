// Picture textures decoded through SDL_image and kept while drawn, with copies
// at the sizes they are drawn at.
#include "PictureCache.h"

#include "PictureHeader.h"
#include "TextureSweep.h"

#include <algorithm>
#include <cmath>

#include <engine/Math.h>
#include <engine/PictureLimits.h>

namespace frontend {

namespace {

// Decodes picture files into ARGB8888 surfaces and hands out the textures that draw them. Get
// finds or loads an entry, Fit picks its whole texture or a copy at the drawn size, and OnBackdrop
// and Tinted take Fit's result and return a copy with the fill or the tint already in its pixels.
// All these textures are made from the entry's surface, so they can be dropped and made again
// without reading the file. The caller's frame number drives the ageing: lookups stamp it, and
// Sweep, given the same counter, removes what has gone unused.
void DestroyEntry(PictureTexture& e) {
  for (auto& [size, copy] : e.sized) SDL_DestroyTexture(copy.texture);
  e.sized.clear();
  for (auto& [key, copy] : e.onBackdrop) SDL_DestroyTexture(copy.texture);
  e.onBackdrop.clear();
  for (auto& [key, copy] : e.tinted) SDL_DestroyTexture(copy.texture);
  e.tinted.clear();
  if (e.texture) SDL_DestroyTexture(e.texture);
  if (e.surface) SDL_FreeSurface(e.surface);
  e.texture = nullptr;
  e.surface = nullptr;
}

// `surface` scaled with SDL's own linear stretch, the one its software
// renderer scales a drawn picture with, so a copy shows the same pixels.
SDL_Surface* Stretch(SDL_Surface* surface, int w, int h) {
  // The stretch converts no pixels, so the output takes the input's format. The caller owns the
  // result and still owns `surface`.
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface->format->format);
  if (!out) return nullptr;
  if (SDL_SoftStretchLinear(surface, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

// Makes room for one insertion, so it runs just before emplace. With `keep` at 4 and four copies
// held, the one with the smallest lastUsedFrame goes and the new one makes four again. `keep` must
// be above zero, or an empty map would get past the size test.
template <class Map>
void EvictOldest(Map& copies, size_t keep) {
  if (copies.size() < keep) return;
  auto oldest = std::min_element(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
    return a.second.lastUsedFrame < b.second.lastUsedFrame;
  });
  SDL_DestroyTexture(oldest->second.texture);
  copies.erase(oldest);
}

}  // namespace

// The renderer must still exist here, since the entries' textures belong to it.
PictureCache::~PictureCache() { Clear(); }

// Pointers handed out by Get end here. Failures are forgotten too, so those files are tried again
// at their next Get.
void PictureCache::Clear() {
  for (auto& [file, entry] : entries) DestroyEntry(entry);
  entries.clear();
  failed.clear();
}

void PictureCache::Fail(const std::string& file, const std::string& why, long long frame) {
  // At the limit the oldest failure makes room, and that file may then be tried again before
  // kKeepFrames have passed.
  if (failed.size() >= kMaxFailed) {
    auto oldest = std::min_element(failed.begin(), failed.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
    failed.erase(oldest);
  }
  failed[file] = frame;
  log->Error("Pictures: cannot draw '" + file + "': " + why);
}

// The returned pointer survives later loads, because unordered_map does not move its elements, but
// not a Sweep or Clear that removes the entry.
PictureTexture* PictureCache::Get(const std::string& file, long long frame) {
  auto it = entries.find(file);
  if (it != entries.end()) {
    it->second.lastUsedFrame = frame;
    return &it->second;
  }
  if (auto f = failed.find(file); f != failed.end()) {
    // A file that failed in frame 100 is refused up to frame 700 and read again from 701.
    if (frame - f->second <= kKeepFrames) return nullptr;
    failed.erase(f);  // tried again: the file may have been mended
  }
  auto fail = [&](const std::string& why) -> PictureTexture* {
    Fail(file, why, frame);
    return nullptr;
  };
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return fail(SDL_GetError());
  PictureHeader header;
  std::string error;
  SDL_Surface* surface = DecodePicture(rw, engine::kMaxPictureSide, header, error);
  SDL_RWclose(rw);
  if (!surface) return fail(error);
  // Asked of the surface as decoded, because the ARGB8888 one made next has an alpha channel
  // whatever the file had. A palette counts as alpha without a look at its colours.
  bool hasAlpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || surface->format->palette ||
                  SDL_HasColorKey(surface);
  // In the canvas's own format, the software renderer scales a picture straight into it.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!converted) return fail(SDL_GetError());
  // Nothing is drawn larger than the canvas: keep no more pixels than it shows.
  double fit = std::min({1.0, double(engine::kCanvasWidth) / converted->w, double(engine::kCanvasHeight) / converted->h});
  // One factor for both sides keeps the shape. At a fit of 0.25 a 4000 x 1 picture becomes 1000 x
  // 1: its height rounds to 0 and is raised to 1.
  if (fit < 1.0) {
    int w = std::max(1, static_cast<int>(std::lround(converted->w * fit)));
    int h = std::max(1, static_cast<int>(std::lround(converted->h * fit)));
    SDL_Surface* smaller = Stretch(converted, w, h);
    SDL_FreeSurface(converted);
    if (!smaller) return fail(SDL_GetError());
    converted = smaller;
  }
  PictureTexture entry;
  // The entry owns the surface from here on. PictureTexture has no destructor, so an entry has to
  // go through DestroyEntry before it is erased.
  entry.surface = converted;
  entry.serial = NewTextureSerial();
  // The size in the file, even when the surface was scaled down; Fit and Tinted compare drawn
  // sizes with the surface's instead.
  entry.width = header.width;
  entry.height = header.height;
  entry.lastUsedFrame = frame;
  entry.hasAlpha = hasAlpha;
  return &entries.emplace(file, std::move(entry)).first->second;
}

// Makes the texture when it is first needed and again after Sweep let it go. The serial stays the
// entry's own, since the surface's pixels are the same. Only this method stamps textureUsedFrame,
// so the texture can age while sized copies keep the entry in use.
PictureDraw PictureCache::Whole(PictureTexture& pic, const SDL_FRect& dst, long long frame) {
  if (!pic.texture) {
    pic.texture = SDL_CreateTextureFromSurface(renderer, pic.surface);
    if (!pic.texture) return {};
    SDL_SetTextureScaleMode(pic.texture, SDL_ScaleModeLinear);
  }
  pic.textureUsedFrame = frame;
  return {pic.texture, pic.serial, dst};
}

PictureDraw PictureCache::Fit(PictureTexture& pic, const SDL_FRect& dst, long long frame) {
  auto whole = [&] { return Whole(pic, dst, frame); };
  // Whole pixels, cut toward zero, as the software renderer places a copy.
  int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
  int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
  // An empty or oversized target gets no copy; the renderer receives the whole texture with `dst`
  // as it came.
  if (w <= 0 || h <= 0 || w > engine::kMaxPictureSide || h > engine::kMaxPictureSide) return whole();
  if (w == pic.surface->w && h == pic.surface->h) {  // drawn 1:1 already
    // `dst` keeps its fractions here, so `sized` stays false and only `oneToOne` is set.
    PictureDraw same = whole();
    same.oneToOne = same.texture != nullptr;
    return same;
  }
  SDL_FRect at{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  auto size = std::make_pair(w, h);
  if (auto it = pic.sized.find(size); it != pic.sized.end()) {
    it->second.lastUsedFrame = frame;
    return {it->second.texture, it->second.serial, at, true};
  }
  // A size seen in the frame before is not an animation passing through it.
  auto [asked, first] = pic.asked.try_emplace(size, frame);
  // A size first asked for in frame 10 is drawn from the whole texture, and frame 11 finds the 10
  // and makes the copy. Asking twice within frame 10, or again only in frame 12, does not count.
  bool steady = !first && asked->second == frame - 1;
  asked->second = frame;
  if (!steady) return whole();
  SDL_Surface* scaled = Stretch(pic.surface, w, h);
  SDL_Texture* texture = scaled ? SDL_CreateTextureFromSurface(renderer, scaled) : nullptr;
  if (scaled) SDL_FreeSurface(scaled);
  // `asked` already holds this frame, so a copy that could not be made is tried again if the next
  // frame draws the same size.
  if (!texture) return whole();
  EvictOldest(pic.sized, kMaxSizedCopies);
  // Once the copy is evicted or swept, the size has to be seen in two successive frames again.
  pic.asked.erase(size);
  PictureTexture::Sized copy{texture, NewTextureSerial(), frame};
  pic.sized.emplace(size, copy);
  return {copy.texture, copy.serial, at, true};
}

// `draw` must be a result of Fit with `sized` set, which means a positive size in whole pixels. A
// new colour gets its copy at once, as Fit has already held back sizes that are still changing.
PictureDraw PictureCache::OnBackdrop(PictureTexture& pic, const PictureDraw& draw, std::uint32_t rgb, long long frame) {
  int w = static_cast<int>(draw.dst.w), h = static_cast<int>(draw.dst.h);
  // The position is left out of the key, so a picture that moves keeps its copy.
  auto key = std::make_tuple(w, h, rgb);
  if (auto it = pic.onBackdrop.find(key); it != pic.onBackdrop.end()) {
    it->second.lastUsedFrame = frame;
    return {it->second.texture, it->second.serial, draw.dst, true};
  }
  // The same stretch as the sized copy, then SDL's own blend of it over the
  // fill: the blitter the renderer would use to draw one over the other.
  SDL_Surface* scaled = Stretch(pic.surface, w, h);
  SDL_Surface* flat = scaled ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, scaled->format->format) : nullptr;
  SDL_Texture* texture = nullptr;
  // The casts keep the low eight bits: 0x336699 gives 0x33, 0x66 and 0x99.
  if (flat && SDL_FillRect(flat, nullptr, SDL_MapRGBA(flat->format, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255)) == 0 &&
      SDL_SetSurfaceBlendMode(scaled, SDL_BLENDMODE_BLEND) == 0 && SDL_BlitSurface(scaled, nullptr, flat, nullptr) == 0) {
    texture = SDL_CreateTextureFromSurface(renderer, flat);
  }
  if (flat) SDL_FreeSurface(flat);
  if (scaled) SDL_FreeSurface(scaled);
  if (!texture) return {};
  EvictOldest(pic.onBackdrop, kMaxSizedCopies);
  PictureTexture::Sized copy{texture, NewTextureSerial(), frame};
  pic.onBackdrop.emplace(key, copy);
  return {copy.texture, copy.serial, draw.dst, true};
}

PictureDraw PictureCache::Tinted(PictureTexture& pic, const PictureDraw& draw, std::uint32_t rgb, long long frame) {
  int w = static_cast<int>(draw.dst.w), h = static_cast<int>(draw.dst.h);
  auto key = std::make_tuple(w, h, rgb);
  if (auto it = pic.tinted.find(key); it != pic.tinted.end()) {
    it->second.lastUsedFrame = frame;
    return {it->second.texture, it->second.serial, draw.dst, draw.sized, draw.oneToOne};
  }
  // The pixels the renderer would tint: the picture itself at 1:1, else the
  // same stretch as the sized copy. The modulation is copied, alpha and all.
  bool own = w == pic.surface->w && h == pic.surface->h;
  SDL_Surface* from = own ? pic.surface : Stretch(pic.surface, w, h);
  SDL_Surface* out = from ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format) : nullptr;
  SDL_Texture* texture = nullptr;
  // A channel of 200 under a tint of 128 comes out near 100. Without blending, the blit writes
  // over the empty target instead of mixing with it.
  if (out && SDL_SetSurfaceColorMod(from, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb)) == 0 &&
      SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE) == 0 && SDL_BlitSurface(from, nullptr, out, nullptr) == 0) {
    texture = SDL_CreateTextureFromSurface(renderer, out);
  }
  // At 1:1 the modulation was set on the entry's own surface, so it goes back to white before
  // another copy is made from it.
  if (own) {
    SDL_SetSurfaceColorMod(pic.surface, 255, 255, 255);
  } else if (from) {
    SDL_FreeSurface(from);
  }
  if (out) SDL_FreeSurface(out);
  if (!texture) return {};
  EvictOldest(pic.tinted, kMaxSizedCopies);
  PictureTexture::Sized copy{texture, NewTextureSerial(), frame};
  pic.tinted.emplace(key, copy);
  return {copy.texture, copy.serial, draw.dst, draw.sized, draw.oneToOne};
}

// Runs after a frame is drawn, with that frame's number; a higher one would empty `asked` and Fit
// would not see a size as steady.
void PictureCache::Sweep(long long frame) {
  for (auto it = entries.begin(); it != entries.end();) {
    PictureTexture& e = it->second;
    if (frame - e.lastUsedFrame > kKeepFrames) {
      DestroyEntry(e);
      it = entries.erase(it);
      continue;
    }
    SweepUnusedTextures(e.sized, frame, kKeepFrames);
    SweepUnusedTextures(e.onBackdrop, frame, kKeepFrames);
    SweepUnusedTextures(e.tinted, frame, kKeepFrames);
    // A texture last drawn in frame 100 goes in frame 161. The surface stays, so Whole can make it
    // again.
    if (e.texture && frame - e.textureUsedFrame > kKeepWholeFrames) {
      SDL_DestroyTexture(e.texture);
      e.texture = nullptr;
    }
    std::erase_if(e.asked, [frame](const auto& a) { return a.second < frame; });
    ++it;
  }
  // The same limit as in Get, so the list does not keep files that are never asked for again.
  std::erase_if(failed, [frame](const auto& f) { return frame - f.second > kKeepFrames; });
}

size_t PictureCache::SizedCopies() const {
  size_t n = 0;
  for (auto& [file, e] : entries) n += e.sized.size() + e.onBackdrop.size() + e.tinted.size();
  return n;
}

size_t PictureCache::DecodedPixels() const {
  size_t n = 0;
  // An entry in the map has its surface: Get inserts it only after the conversion worked, and
  // DestroyEntry is followed by removal.
  for (auto& [file, e] : entries) n += static_cast<size_t>(e.surface->w) * static_cast<size_t>(e.surface->h);
  return n;
}

}  // namespace frontend
