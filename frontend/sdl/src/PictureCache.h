// Picture textures, decoded by SDL_image from files read through SDL and kept
// by file while they are drawn. A picture's type and size are read from its
// header first: one over engine::kMaxPictureSide is refused before it is
// decoded, by the decoder of that type alone, and
// one larger than the canvas is scaled down on load, since nothing is drawn
// bigger. Pictures scale linearly; a picture drawn at one size for two frames
// in a row gets a copy made at that size, so later frames copy its pixels
// instead of scaling them again.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <engine/Log.h>

namespace frontend {

// What to draw for a picture: its texture and where, and a number that names
// the texture's pixels (never reused), so two frames can be compared.
struct PictureDraw {
  SDL_Texture* texture = nullptr;
  std::uint64_t serial = 0;
  SDL_FRect dst{};
  bool sized = false;  // a copy at the drawn size, `dst` in whole pixels
  bool oneToOne = false;  // the whole picture, drawn at its own size
};

struct PictureTexture {
  struct Sized {
    SDL_Texture* texture = nullptr;
    std::uint64_t serial = 0;
    long long lastUsedFrame = 0;
  };
  SDL_Surface* surface = nullptr;  // the decoded picture, for making sized copies
  // The same pixels as a texture, drawn scaled while the size changes; made
  // when needed and let go once only sized copies are drawn.
  SDL_Texture* texture = nullptr;
  long long textureUsedFrame = 0;
  std::uint64_t serial = 0;
  int width = 0;   // the picture's size in its file: its shape
  int height = 0;
  long long lastUsedFrame = 0;
  bool hasAlpha = false;  // drawn without blending when opaque and untinted in alpha
  std::map<std::pair<int, int>, Sized> sized;
  // Sized copies already blended over an opaque colour, by size and 0xRRGGBB.
  std::map<std::tuple<int, int, std::uint32_t>, Sized> onBackdrop;
  // The picture at a drawn size with a tint already applied, by size and 0xRRGGBB.
  std::map<std::tuple<int, int, std::uint32_t>, Sized> tinted;
  std::map<std::pair<int, int>, long long> asked;  // sizes drawn without a copy, by frame
};

class PictureCache {
 public:
  static constexpr long long kKeepFrames = 600;
  // A picture's whole texture not drawn for this many frames is let go.
  static constexpr long long kKeepWholeFrames = 60;
  // Copies at different sizes (or over different backdrops) kept for one
  // picture (a photo in its cell and zoomed).
  static constexpr size_t kMaxSizedCopies = 4;
  // Files that could not be drawn are remembered (and not tried again) for
  // kKeepFrames, and at most this many at once.
  static constexpr size_t kMaxFailed = 256;

  PictureCache(SDL_Renderer* r, engine::Log& l) : renderer(r), log(&l) {}
  void SetLog(engine::Log& l) { log = &l; }
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // Null when the file cannot be decoded or is too large (logged once per try).
  PictureTexture* Get(const std::string& file, long long frame);
  // The texture that draws `pic` into `dst`: a copy made at the drawn size
  // when there is one, else the whole picture, scaled by the renderer. A null
  // texture when none can be made.
  PictureDraw Fit(PictureTexture& pic, const SDL_FRect& dst, long long frame);
  // The sized copy at `draw`'s size blended over an opaque fill of `rgb`
  // (0xRRGGBB) as drawing it over that fill would, so the two draws become one
  // copy without blending. A null texture when it cannot be made.
  PictureDraw OnBackdrop(PictureTexture& pic, const PictureDraw& draw, std::uint32_t rgb, long long frame);
  // The picture as `draw` places it (a sized copy or 1:1) with the tint `rgb`
  // (0xRRGGBB) applied by SDL's own colour modulation, so drawing it needs no
  // tinting: the software renderer tints through a slow blit every frame.
  PictureDraw Tinted(PictureTexture& pic, const PictureDraw& draw, std::uint32_t rgb, long long frame);
  void Sweep(long long frame);
  void Clear();
  size_t Size() const { return entries.size(); }
  size_t SizedCopies() const;
  size_t Failed() const { return failed.size(); }
  // Pixels of the decoded pictures held now (after any scaling down on load).
  size_t DecodedPixels() const;

 private:
  PictureDraw Whole(PictureTexture& pic, const SDL_FRect& dst, long long frame);
  void Fail(const std::string& file, const std::string& why, long long frame);

  SDL_Renderer* renderer;
  engine::Log* log;
  std::unordered_map<std::string, PictureTexture> entries;
  std::unordered_map<std::string, long long> failed;  // by the frame it failed in
};

}  // namespace frontend
