// RGBA pictures in memory: reading and writing PNG files, reading a picture's
// size from its header, and comparison with a diff picture (for golden screenshots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace frontend {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A
};

// The kind of picture a file holds, told by its first bytes, whatever its name.
enum class PictureType { Png, Jpeg, Bmp };

// The type and size a PNG, JPEG or BMP file declares in its header, read
// without decoding the picture, so a bad header cannot make the game allocate
// for it.
struct PictureHeader {
  PictureType type = PictureType::Png;
  int width = 0;
  int height = 0;
};
bool ReadPictureHeader(const std::filesystem::path& file, PictureHeader& out, std::string& error);

// Decodes the file as the game does before it draws it (its header, the
// size bound, then the decoder of the header's type) and lets the pixels go:
// false with the game's reason when the game would refuse it.
bool DecodesAsTheGameDoes(const std::filesystem::path& file, std::string& error);

bool ReadPng(const std::filesystem::path& file, RgbaImage& out, std::string& error);
// Writes the picture as an opaque RGB PNG.
bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error);

// What anti-aliasing explains: blending a label's partly covered edge pixels
// rounds differently in SDL's fast and general blitters, by up to this much on
// a channel. A difference that small counts as explained only at a pixel of an
// edge, one whose 3 x 3 neighbourhood in the expected picture is not flat
// (some neighbour differs from it by more than the tolerance); anywhere else,
// such as a panel whose colour shifted by one, it is a real change.
inline constexpr int kAntiAliasTolerance = 2;

struct ImageDiff {
  bool sameSize = false;
  long long differingPixels = 0;
  long long unexplainedPixels = 0;  // differing by more than anti-aliasing explains
  int maxChannelDelta = 0;
  // The expected picture faded to grey, with every unexplained pixel in red
  // and every explained one in yellow.
  RgbaImage picture;
  bool Identical() const { return sameSize && differingPixels == 0; }
  bool WithinAntiAliasing() const { return sameSize && unexplainedPixels == 0; }
};

ImageDiff CompareImages(const RgbaImage& expected, const RgbaImage& actual);

}  // namespace frontend
