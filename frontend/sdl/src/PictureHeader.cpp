// Picture headers: the type from the first bytes, then the size, for PNG
// through libpng, which reads the chunks before the pixels and stops there,
// for JPEG and BMP through stb_image's info functions, which decode no pixels
// either. Decoding goes to the decoder of that type alone.
#include "PictureHeader.h"

#include <SDL_image.h>
#include <png.h>
#include <stb_image.h>

#include <csetjmp>
#include <cstring>

#include <engine/PictureLimits.h>

namespace frontend {

namespace {

struct Stream {
  SDL_RWops* rw;
  bool eof = false;
  char message[256] = {};
};

int StbRead(void* user, char* data, int size) {
  auto* s = static_cast<Stream*>(user);
  size_t got = SDL_RWread(s->rw, data, 1, static_cast<size_t>(size));
  if (got < static_cast<size_t>(size)) s->eof = true;
  return static_cast<int>(got);
}

void StbSkip(void* user, int n) {
  auto* s = static_cast<Stream*>(user);
  if (SDL_RWseek(s->rw, n, RW_SEEK_CUR) < 0) s->eof = true;
}

int StbAtEnd(void* user) { return static_cast<Stream*>(user)->eof ? 1 : 0; }

void PngRead(png_structp png, png_bytep data, png_size_t size) {
  auto* s = static_cast<Stream*>(png_get_io_ptr(png));
  if (SDL_RWread(s->rw, data, 1, size) != size) png_error(png, "the file ends inside its header");
}

void PngError(png_structp png, png_const_charp message) {
  auto* s = static_cast<Stream*>(png_get_error_ptr(png));
  std::strncpy(s->message, message ? message : "unreadable", sizeof s->message - 1);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Only plain C objects live across the setjmp, as longjmp requires.
bool ReadPngHeader(Stream& stream, png_uint_32& w, png_uint_32& h) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &stream, &PngError, &PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  bool ok = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_read_fn(png, &stream, &PngRead);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    ok = true;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

bool ReadPictureHeader(SDL_RWops* rw, PictureHeader& out, std::string& error) {
  Sint64 start = SDL_RWtell(rw);
  Stream stream{rw};
  unsigned char signature[8] = {};
  size_t got = SDL_RWread(rw, signature, 1, sizeof signature);
  SDL_RWseek(rw, start, RW_SEEK_SET);
  // The type comes from the first bytes alone: stb_image's info would also
  // read a GIF's or a TGA's header, whose size is not the one their decoders
  // allocate for, and SDL_image would decode them if asked to guess.
  bool isPng = got == sizeof signature && png_sig_cmp(signature, 0, sizeof signature) == 0;
  bool isJpeg = got >= 3 && signature[0] == 0xFF && signature[1] == 0xD8 && signature[2] == 0xFF;
  bool isBmp = got >= 2 && signature[0] == 'B' && signature[1] == 'M';
  if (!isPng && !isJpeg && !isBmp) {
    error = "not a PNG, JPEG or BMP picture the game can read (the file starts with neither's signature)";
    return false;
  }
  long long w = 0, h = 0;
  if (isPng) {
    png_uint_32 pw = 0, ph = 0;
    bool ok = ReadPngHeader(stream, pw, ph);
    SDL_RWseek(rw, start, RW_SEEK_SET);
    if (!ok) {
      error = std::string("a PNG file whose header cannot be read (") + stream.message + ")";
      return false;
    }
    w = pw, h = ph;
  } else {
    stbi_io_callbacks callbacks{&StbRead, &StbSkip, &StbAtEnd};
    int sw = 0, sh = 0, channels = 0;
    int ok = stbi_info_from_callbacks(&callbacks, &stream, &sw, &sh, &channels);
    SDL_RWseek(rw, start, RW_SEEK_SET);
    if (!ok) {
      const char* why = stbi_failure_reason();
      error = std::string(isJpeg ? "a JPEG" : "a BMP") + " picture whose header the game cannot read (" +
              (why ? why : "unreadable header") + ")";
      return false;
    }
    w = sw, h = sh;
  }
  out.type = isPng ? PictureType::Png : isJpeg ? PictureType::Jpeg : PictureType::Bmp;
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) {
    error = "the picture's header gives it no pixels";
    return false;
  }
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  return true;
}

SDL_Surface* DecodePicture(SDL_RWops* rw, int maxSide, PictureHeader& header, std::string& error) {
  if (!ReadPictureHeader(rw, header, error)) return nullptr;
  if (header.width > maxSide || header.height > maxSide) {
    error = "the picture is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
            " pixels; the game takes at most " + std::to_string(maxSide) + " on a side";
    return nullptr;
  }
  // The header's type's own decoder, which reads the size just checked from
  // the same header; IMG_Load_RW would guess the type again.
  SDL_Surface* surface = nullptr;
  switch (header.type) {
    case PictureType::Png: surface = IMG_LoadPNG_RW(rw); break;
    case PictureType::Jpeg: surface = IMG_LoadJPG_RW(rw); break;
    case PictureType::Bmp: surface = IMG_LoadBMP_RW(rw); break;
  }
  if (!surface) {
    const char* why = IMG_GetError();
    error = why && *why ? why : "the picture cannot be decoded";
    return nullptr;
  }
  if (surface->w != header.width || surface->h != header.height) {
    SDL_FreeSurface(surface);
    error = "the picture's header and its pixels disagree on its size";
    return nullptr;
  }
  return surface;
}

bool DecodesAsTheGameDoes(const std::filesystem::path& file, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) {
    error = "cannot open '" + file.string() + "': " + SDL_GetError();
    return false;
  }
  PictureHeader header;
  SDL_Surface* surface = DecodePicture(rw, engine::kMaxPictureSide, header, error);
  SDL_RWclose(rw);
  if (!surface) return false;
  // The format the picture cache keeps it in.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (!converted) {
    error = SDL_GetError();
    return false;
  }
  SDL_FreeSurface(converted);
  return true;
}

bool ReadPictureHeader(const std::filesystem::path& file, PictureHeader& out, std::string& error) {
  SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
  if (!rw) {
    error = "cannot open '" + file.string() + "': " + SDL_GetError();
    return false;
  }
  bool ok = ReadPictureHeader(rw, out, error);
  SDL_RWclose(rw);
  return ok;
}

}  // namespace frontend
