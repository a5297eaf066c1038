// PNG reading and writing through SDL_image, and exact picture comparison.
#include "frontend/PngImage.h"
#include "PictureHeader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace frontend {

namespace {
// A bound on what a screenshot or golden picture may be, so a corrupt header cannot take the memory.
constexpr int kMaxSide = 16384;
}  // namespace

// The type comes from the file's first bytes, so JPEG and BMP files load as well. `out` is written
// only once nothing can fail any more, so a false return leaves it as it was.
bool ReadPng(const std::filesystem::path& file, RgbaImage& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) {
    error = "cannot open '" + file.string() + "': " + SDL_GetError();
    return false;
  }
  PictureHeader header;
  std::string why;
  SDL_Surface* loaded = DecodePicture(rw, kMaxSide, header, why);
  SDL_RWclose(rw);
  if (!loaded) {
    error = "cannot read the picture '" + file.string() + "': " + why;
    return false;
  }
  // RGBA32 means the bytes R, G, B, A in memory on any machine, the order CompareImages indexes
  // by.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    error = "cannot convert the picture '" + file.string() + "': " + SDL_GetError();
    return false;
  }
  if (rgba->w > kMaxSide || rgba->h > kMaxSide) {
    SDL_FreeSurface(rgba);
    error = "the picture '" + file.string() + "' is too large";
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.pixels.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
  // Rows are copied one at a time because the surface's pitch may be longer than its pixels. At a
  // width of 3, row 2 is read from 2 * pitch and lands at byte 24.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_FreeSurface(rgba);
  return true;
}

bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
  // The surface below reads the caller's memory by these sizes, so the buffer must match exactly:
  // 2 x 3 pixels need 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    error = "no picture to write to '" + file.string() + "'";
    return false;
  }
  // Borrows the image's pixels without copying them. They are only read, and freeing the view
  // leaves them with the caller.
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!view) {
    error = std::string("cannot wrap the picture: ") + SDL_GetError();
    return false;
  }
  // RGB24 has no alpha channel, so the image's alpha does not reach the file.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(view);
  if (!rgb) {
    error = std::string("cannot convert the picture: ") + SDL_GetError();
    return false;
  }
  int rc = IMG_SavePNG(rgb, file.string().c_str());
  SDL_FreeSurface(rgb);
  if (rc != 0) {
    error = "cannot write '" + file.string() + "': " + IMG_GetError();
    return false;
  }
  return true;
}

namespace {

// Whether the expected pixel at (x, y) sits on an edge: a neighbour differs
// from it by more than anti-aliasing's tolerance on some channel.
bool OnEdge(const RgbaImage& image, int x, int y) {
  const uint8_t* c = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int nx = x + dx, ny = y + dy;
      // Neighbours beyond the border are skipped, so a corner pixel is judged by three.
      if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
      const uint8_t* n = &image.pixels[(static_cast<size_t>(ny) * image.width + nx) * 4];
      // Alpha makes no edge, though CompareImages does count it in a pixel's difference.
      for (int ch = 0; ch < 3; ++ch) {
        if (std::abs(int(c[ch]) - int(n[ch])) > kAntiAliasTolerance) return true;
      }
    }
  }
  return false;
}

}  // namespace

// Goes through the expected picture and paints a map of the result: grey where equal, amber where
// a small difference lies on an edge, red elsewhere. When the sizes differ, each expected pixel
// counts as differing and unexplained, and maxChannelDelta is not raised.
ImageDiff CompareImages(const RgbaImage& expected, const RgbaImage& actual) {
  ImageDiff d;
  // The buffer lengths are checked as well as the sides, since the loop indexes both pictures by
  // one pixel number.
  d.sameSize = expected.width == actual.width && expected.height == actual.height &&
               expected.pixels.size() == actual.pixels.size() &&
               expected.pixels.size() == static_cast<size_t>(expected.width) * expected.height * 4;
  d.picture.width = expected.width;
  d.picture.height = expected.height;
  d.picture.pixels.resize(expected.pixels.size());
  const size_t n = expected.pixels.size() / 4;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = &expected.pixels[i * 4];
    uint8_t* out = &d.picture.pixels[i * 4];
    int delta = d.sameSize ? 0 : 255;
    if (d.sameSize) {
      const uint8_t* a = &actual.pixels[i * 4];
      for (int c = 0; c < 4; ++c) delta = std::max(delta, std::abs(int(e[c]) - int(a[c])));
      d.maxChannelDelta = std::max(d.maxChannelDelta, delta);
    }
    bool explained = false;
    if (delta != 0) {
      ++d.differingPixels;
      // `sameSize` is tested first, so the width is not zero when it divides. In a picture 5 wide,
      // pixel 7 is x 2, y 1.
      explained = d.sameSize && delta <= kAntiAliasTolerance &&
                  OnEdge(expected, static_cast<int>(i % static_cast<size_t>(expected.width)),
                         static_cast<int>(i / static_cast<size_t>(expected.width)));
      if (!explained) ++d.unexplainedPixels;
    }
    if (delta == 0) {
      // The weights 3, 6 and 1 give a brightness from 0 to 255, squeezed into 160 to 255 so that
      // the marked pixels stand out. Black gives 160, a grey of 100 gives 160 + 37 = 197, and
      // white gives 255.
      auto grey = static_cast<uint8_t>(160 + (int(e[0]) * 3 + int(e[1]) * 6 + int(e[2])) / 10 * 95 / 255);
      out[0] = out[1] = out[2] = grey;
    } else if (explained) {
      out[0] = 255, out[1] = 200, out[2] = 0;
    } else {
      out[0] = 255, out[1] = 0, out[2] = 0;
    }
    out[3] = 255;
  }
  return d;
}

}  // namespace frontend
