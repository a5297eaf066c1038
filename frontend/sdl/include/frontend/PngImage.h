// RGBA pictures in memory: reading and writing PNG files, and exact comparison
// with a diff picture (for golden screenshots).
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

bool ReadPng(const std::filesystem::path& file, RgbaImage& out, std::string& error);
// Writes the picture as an opaque RGB PNG.
bool WritePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error);

struct ImageDiff {
  bool sameSize = false;
  long long differingPixels = 0;
  int maxChannelDelta = 0;
  // The expected picture faded to grey, with every differing pixel in red.
  RgbaImage picture;
  bool Identical() const { return sameSize && differingPixels == 0; }
};

ImageDiff CompareImages(const RgbaImage& expected, const RgbaImage& actual);

}  // namespace frontend
