// Picture validation through libpng and libjpeg, reading the whole file as the
// game's decoder would, but one row at a time, then through the game's own
// decoders.
#include "PictureCheck.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include <engine/PictureLimits.h>
#include <frontend/PngImage.h>

namespace fs = std::filesystem;

namespace {

enum class Format { Unknown, Png, Jpeg, Bmp };

const char* FormatName(Format f) {
  switch (f) {
    case Format::Png: return "PNG";
    case Format::Jpeg: return "JPEG";
    case Format::Bmp: return "BMP";
    case Format::Unknown: break;
  }
  return "unknown";
}

Format FromContents(const unsigned char* b, size_t n) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n >= 8 && std::memcmp(b, kPng, 8) == 0) return Format::Png;
  if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return Format::Jpeg;
  if (n >= 2 && b[0] == 'B' && b[1] == 'M') return Format::Bmp;
  return Format::Unknown;
}

Format FromExtension(const fs::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".png") return Format::Png;
  if (ext == ".jpg" || ext == ".jpeg") return Format::Jpeg;
  if (ext == ".bmp") return Format::Bmp;
  return Format::Unknown;
}

std::string SizeProblem(int width, int height) {
  if (width > engine::kMaxPictureSide || height > engine::kMaxPictureSide) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels; the game refuses pictures over " +
           std::to_string(engine::kMaxPictureSide) + " pixels on a side";
  }
  if (width <= 0 || height <= 0) return "has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
  return {};
}

// ---- PNG ----

// Everything the decoder touches lives here, outside the function that calls
// setjmp, so a longjmp out of libpng leaves nothing half-destroyed.
struct PngContext {
  std::FILE* file = nullptr;
  bool truncated = false;
  std::string error;
  std::vector<unsigned char> row;
  std::jmp_buf jump;
  PictureCheckResult* result = nullptr;
};

void PngError(png_structp png, png_const_charp message) {
  auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
  ctx->error = message;
  std::longjmp(ctx->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}  // benign notes (colour profiles and the like)

void PngRead(png_structp png, png_bytep data, size_t length) {
  auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, ctx->file) != length) {
    ctx->truncated = true;
    png_error(png, "read past the end");
  }
}

// Runs the decoder; fills ctx->error (or ctx->truncated) on a fault and the
// size into the result. Returns false when it stopped on the size bound.
bool DecodePng(PngContext* ctx, png_structp png, png_infop info) {
  if (setjmp(ctx->jump)) return true;
  png_set_read_fn(png, ctx, PngRead);
  // A bad checksum in any chunk, critical or not, is damage worth reporting.
  png_set_crc_action(png, PNG_CRC_ERROR_QUIT, PNG_CRC_ERROR_QUIT);
  png_read_info(png, info);
  ctx->result->width = static_cast<int>(std::min<png_uint_32>(png_get_image_width(png, info), 0x7FFFFFFF));
  ctx->result->height = static_cast<int>(std::min<png_uint_32>(png_get_image_height(png, info), 0x7FFFFFFF));
  if (!SizeProblem(ctx->result->width, ctx->result->height).empty()) return false;
  int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  ctx->row.resize(png_get_rowbytes(png, info));
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, ctx->row.data(), nullptr);
  }
  png_read_end(png, nullptr);
  return true;
}

std::uint32_t Be32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

void CheckPng(std::FILE* file, PictureCheckResult* result) {
  // The size stands in the first chunk; refuse a huge picture on that alone,
  // before the decoder reads further (a header can claim any size).
  unsigned char head[24];
  if (std::fread(head, 1, sizeof head, file) == sizeof head && std::memcmp(head + 12, "IHDR", 4) == 0) {
    result->width = static_cast<int>(std::min<std::uint32_t>(Be32(head + 16), 0x7FFFFFFF));
    result->height = static_cast<int>(std::min<std::uint32_t>(Be32(head + 20), 0x7FFFFFFF));
    if (result->width > engine::kMaxPictureSide || result->height > engine::kMaxPictureSide) {
      result->problem = SizeProblem(result->width, result->height);
      return;
    }
  }
  std::rewind(file);
  PngContext ctx;
  ctx.file = file;
  ctx.result = result;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    result->problem = "cannot start the PNG decoder";
  } else if (!DecodePng(&ctx, png, info)) {
    result->problem = SizeProblem(result->width, result->height);
  } else if (ctx.truncated) {
    result->problem = "a truncated PNG: the file ends inside its data";
  } else if (!ctx.error.empty()) {
    result->problem = "a damaged PNG: " + ctx.error;
  }
  png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
}

// ---- JPEG ----

struct JpegContext {
  jpeg_error_mgr manager;  // first, so the library's pointer to it is a pointer to the context
  std::jmp_buf jump;
  std::string error;
  std::vector<unsigned char> row;
  PictureCheckResult* result = nullptr;
};

void JpegErrorExit(j_common_ptr info) {
  auto* ctx = reinterpret_cast<JpegContext*>(info->err);
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  ctx->error = text;
  std::longjmp(ctx->jump, 1);
}

// Warnings are what libjpeg says about corrupt or missing data, which it would
// otherwise paper over with grey rows.
void JpegMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // traces
  auto* ctx = reinterpret_cast<JpegContext*>(info->err);
  if (!ctx->error.empty()) return;
  char text[JMSG_LENGTH_MAX];
  info->err->format_message(info, text);
  ctx->error = text;
}

bool DecodeJpeg(JpegContext* ctx, jpeg_decompress_struct* jpeg, std::FILE* file) {
  if (setjmp(ctx->jump)) return true;
  jpeg_create_decompress(jpeg);
  jpeg_stdio_src(jpeg, file);
  jpeg_read_header(jpeg, TRUE);
  ctx->result->width = static_cast<int>(std::min<JDIMENSION>(jpeg->image_width, 0x7FFFFFFF));
  ctx->result->height = static_cast<int>(std::min<JDIMENSION>(jpeg->image_height, 0x7FFFFFFF));
  if (!SizeProblem(ctx->result->width, ctx->result->height).empty()) return false;
  jpeg_start_decompress(jpeg);
  ctx->row.resize(static_cast<size_t>(jpeg->output_width) * static_cast<size_t>(jpeg->output_components));
  JSAMPROW rows[1] = {ctx->row.data()};
  while (jpeg->output_scanline < jpeg->output_height) jpeg_read_scanlines(jpeg, rows, 1);
  jpeg_finish_decompress(jpeg);
  return true;
}

void CheckJpeg(std::FILE* file, PictureCheckResult* result) {
  JpegContext ctx;
  ctx.result = result;
  jpeg_decompress_struct jpeg;
  jpeg.err = jpeg_std_error(&ctx.manager);
  ctx.manager.error_exit = JpegErrorExit;
  ctx.manager.emit_message = JpegMessage;
  if (!DecodeJpeg(&ctx, &jpeg, file)) {
    result->problem = SizeProblem(result->width, result->height);
  } else if (!ctx.error.empty()) {
    result->problem = "a damaged JPEG: " + ctx.error;
  }
  jpeg_destroy_decompress(&jpeg);
}

// ---- BMP ----

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The headers and, for uncompressed pictures, that the pixel rows are all there.
void CheckBmp(std::FILE* file, std::uintmax_t size, PictureCheckResult* result) {
  unsigned char h[54];
  if (size < sizeof h || std::fread(h, 1, sizeof h, file) != sizeof h) {
    result->problem = "a truncated BMP: the file ends inside its header";
    return;
  }
  const std::uint32_t offset = Le32(h + 10), headerSize = Le32(h + 14);
  const std::int32_t width = static_cast<std::int32_t>(Le32(h + 18));
  const std::int32_t height = static_cast<std::int32_t>(Le32(h + 22));
  const unsigned bits = h[28] | h[29] << 8;
  const std::uint32_t compression = Le32(h + 30);
  if (headerSize < 40) {
    result->problem = "a BMP with an old or damaged header (" + std::to_string(headerSize) + " bytes)";
    return;
  }
  result->width = width;
  result->height = height == INT32_MIN ? INT32_MAX : (height < 0 ? -height : height);
  result->problem = SizeProblem(result->width, result->height);
  if (!result->problem.empty()) return;
  if (compression == 0 || compression == 3) {
    const std::uintmax_t rowBytes = (static_cast<std::uintmax_t>(result->width) * bits + 31) / 32 * 4;
    if (static_cast<std::uintmax_t>(offset) + rowBytes * static_cast<std::uintmax_t>(result->height) > size) {
      result->problem = "a truncated BMP: the file ends inside its pixels";
    }
  }
}

}  // namespace

PictureCheckResult CheckPicture(const fs::path& path) {
  PictureCheckResult result;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    result.problem = "cannot be read: " + ec.message();
    return result;
  }
  if (size == 0) {
    result.problem = "an empty file, not a picture";
    return result;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    result.problem = std::string("cannot be read: ") + std::strerror(errno);
    return result;
  }
  unsigned char magic[8] = {};
  const size_t got = std::fread(magic, 1, sizeof magic, file);
  const Format contents = FromContents(magic, got);
  const Format named = FromExtension(path);
  if (contents == Format::Unknown) {
    result.problem = "not a picture: the contents are neither PNG, JPEG nor BMP";
  } else if (contents != named) {
    result.problem = std::string("a ") + FormatName(contents) + " picture named " + path.extension().string() +
                     "; the extension must match the contents";
  } else {
    std::rewind(file);
    if (contents == Format::Png) CheckPng(file, &result);
    if (contents == Format::Jpeg) CheckJpeg(file, &result);
    if (contents == Format::Bmp) CheckBmp(file, size, &result);
  }
  std::fclose(file);
  // Sound to these decoders, it must still be what the game's own decoders
  // take: SDL's BMP reader refuses some bit depths and damaged RLE data, and
  // the game reads a JPEG's size through another parser than libjpeg's.
  std::string refusal;
  if (result.problem.empty() && !frontend::DecodesAsTheGameDoes(path, refusal)) {
    result.problem = "the game cannot decode it: " + refusal;
  }
  return result;
}
