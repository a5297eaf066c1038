// Which characters a set of font files can all show, read through FreeType.
#pragma once

#include <memory>
#include <string>
#include <vector>

class FontCoverage {
 public:
  // The font at `path`, or null with `error` set.
  static std::unique_ptr<FontCoverage> Open(const std::string& path, std::string* error);
  // Every font at `paths`: a character counts as covered only when each of
  // them has it, since the game shows words in each.
  static std::unique_ptr<FontCoverage> Open(const std::vector<std::string>& paths, std::string* error);
  ~FontCoverage();
  FontCoverage(const FontCoverage&) = delete;
  FontCoverage& operator=(const FontCoverage&) = delete;

  bool HasGlyph(char32_t codePoint) const;

  struct Face;  // one FreeType face

 private:
  explicit FontCoverage(std::vector<std::unique_ptr<Face>> faces);
  std::vector<std::unique_ptr<Face>> faces;
};
