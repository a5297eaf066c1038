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

}  // namespace content_test
