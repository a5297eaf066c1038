// Which characters a font file can show, read through FreeType.
#pragma once

#include <memory>
#include <string>

class FontCoverage {
 public:
  // The font at `path`, or null with `error` set.
  static std::unique_ptr<FontCoverage> Open(const std::string& path, std::string* error);
  ~FontCoverage();
  FontCoverage(const FontCoverage&) = delete;
  FontCoverage& operator=(const FontCoverage&) = delete;

  bool HasGlyph(char32_t codePoint) const;

 private:
  struct Face;
  explicit FontCoverage(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face;
};
