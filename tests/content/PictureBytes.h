// Picture files made in memory for the content-check tests: sound ones through
// libpng and libjpeg, and the damaged shapes a content folder can hold.
#pragma once

#include <string>

namespace content_test {

// A whole grey PNG of `width` x `height`.
std::string Png(int width, int height);
// Only the signature and an IHDR chunk (with a correct checksum) claiming the
// size: no pixels follow.
std::string PngHeaderOnly(int width, int height);
// `png` with one bit of its IDAT checksum flipped: the data is whole, the checksum wrong.
std::string WithBadIdatCrc(std::string png);
// A whole grey JPEG of `width` x `height`.
std::string Jpeg(int width, int height);
// A whole 24-bit BMP of `width` x `height`.
std::string Bmp(int width, int height);
// A BMP header of `bits` per pixel and `compression` (1 is RLE8), a grey
// palette when `bits` is at most 8, then `pixels` as they are; by default as
// many bytes as uncompressed rows of that depth take.
std::string BmpOf(int width, int height, int bits, int compression, const std::string* pixels = nullptr);

}  // namespace content_test
