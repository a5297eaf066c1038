// Picture files for the content-check tests.
#include "PictureBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace content_test {

// Builds picture files as byte strings, so tests can have sound and damaged pictures without any
// binary fixtures. Whole PNG and JPEG files come from the libraries' encoders, while the bare PNG
// header and the BMP are put together field by field. One function takes a finished PNG and
// damages it in a single place. Pixels are a flat mid grey wherever the functions choose them, so
// only the size and the container differ between files.
std::string Png(int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_GRAY;
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0x80);
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the byte count in `size`; the same call then repeats
  // with a string of that length. A row stride of 0 means tightly packed rows.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  out.resize(size);
  return out;
}

namespace {
// Appends the most significant byte first, the order PNG uses: 13 becomes 00 00 00 0D.
void Be32(std::string& s, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}
}  // namespace

std::string PngHeaderOnly(int width, int height) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string chunk = "IHDR";
  Be32(chunk, static_cast<std::uint32_t>(width));
  Be32(chunk, static_cast<std::uint32_t>(height));
  // The explicit length is needed because the literal holds zero bytes; without it the string
  // would end after two.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  // The length counts only the data, 4 + 4 + 5 bytes, while the checksum below also covers the
  // type "IHDR".
  Be32(out, 13);
  out += chunk;
  Be32(out, static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()))));
  return out;
}

std::string WithBadIdatCrc(std::string png) {
  size_t at = png.find("IDAT");
  if (at == std::string::npos || at < 4) throw std::runtime_error("no IDAT chunk");
  std::uint32_t length = 0;
  // The big-endian data length stands in the four bytes just before the type.
  for (size_t i = at - 4; i < at; ++i) length = length << 8 | static_cast<unsigned char>(png[i]);
  const size_t crc = at + 4 + length;
  if (crc + 4 > png.size()) throw std::runtime_error("IDAT runs past the end");
  png[crc + 3] = static_cast<char>(png[crc + 3] ^ 0x01);
  return png;
}

std::string Jpeg(int width, int height) {
  jpeg_compress_struct jpeg;
  jpeg_error_mgr err;
  // The error handler must be set before jpeg_create_compress, which may already report through
  // it.
  jpeg.err = jpeg_std_error(&err);
  jpeg_create_compress(&jpeg);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &buffer, &size);
  jpeg.image_width = static_cast<JDIMENSION>(width);
  jpeg.image_height = static_cast<JDIMENSION>(height);
  jpeg.input_components = 1;
  jpeg.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&jpeg);
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width), 0x80);
  JSAMPROW rows[1] = {row.data()};
  while (jpeg.next_scanline < jpeg.image_height) jpeg_write_scanlines(&jpeg, rows, 1);
  jpeg_finish_compress(&jpeg);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&jpeg);
  // The buffer that jpeg_mem_dest allocated is the caller's to free; destroying the compressor
  // does not release it.
  std::free(buffer);
  return out;
}

std::string BmpOf(int width, int height, int bits, int compression, const std::string* pixels) {
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits are 72 bits, so 12 bytes.
  const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
  const std::string rows(rowBytes * static_cast<std::uint32_t>(height), '\x80');
  const std::string& data = pixels ? *pixels : rows;
  const std::uint32_t colours = bits >= 1 && bits <= 8 ? 1u << bits : 0;
  // The two headers take 14 + 40 bytes and each palette entry 4: 8 bits per pixel puts the pixels
  // at 54 + 1024 = 1078.
  const std::uint32_t offset = 54 + colours * 4;
  auto le32 = [](std::string& s, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  auto le16 = [](std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  };
  std::string out = "BM";
  le32(out, offset + static_cast<std::uint32_t>(data.size()));
  le32(out, 0);
  le32(out, offset);
  le32(out, 40);
  le32(out, static_cast<std::uint32_t>(width));
  le32(out, static_cast<std::uint32_t>(height));
  le16(out, 1);
  le16(out, static_cast<std::uint16_t>(bits));
  le32(out, static_cast<std::uint32_t>(compression));
  le32(out, static_cast<std::uint32_t>(data.size()));
  le32(out, 2835);
  le32(out, 2835);
  le32(out, colours);
  le32(out, 0);
  for (std::uint32_t i = 0; i < colours; ++i) {
    // Spreads the palette evenly from black to white: four colours give 0, 85, 170 and 255.
    const char grey = static_cast<char>(i * 255 / (colours - 1 ? colours - 1 : 1));
    out += {grey, grey, grey, 0};
  }
  return out + data;
}

std::string Bmp(int width, int height) { return BmpOf(width, height, 24, 0); }

}  // namespace content_test
