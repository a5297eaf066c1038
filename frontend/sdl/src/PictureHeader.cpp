// Picture headers: PNG through libpng, which reads the chunks before the
// pixels and stops there; JPEG and BMP through stb_image's info functions,
// which decode no pixels either.
#include "PictureHeader.h"

#include <png.h>
#include <stb_image.h>

#include <csetjmp>
#include <cstring>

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
  bool isPng = SDL_RWread(rw, signature, 1, sizeof signature) == sizeof signature &&
               png_sig_cmp(signature, 0, sizeof signature) == 0;
  SDL_RWseek(rw, start, RW_SEEK_SET);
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
      error = std::string("not a PNG, JPEG or BMP picture the game can read (") + (why ? why : "unreadable header") + ")";
      return false;
    }
    w = sw, h = sh;
  }
  if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) {
    error = "the picture's header gives it no pixels";
    return false;
  }
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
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
