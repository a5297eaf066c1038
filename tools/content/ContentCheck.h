// Checks shipped level content the way the game will read it, and names the file of each finding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <settings/BuildSettings.h>

#include "state/Translation.h"

class FontCoverage;

class ContentCheck {
 public:
  static constexpr int kMaxWordLength = Translation::kMaxWordLength;  // the largest tile pool

  struct Finding {
    std::string file;  // relative to the resource root, '/'-separated
    std::string message;
  };

  struct Result {
    std::vector<Finding> findings;
    int levels = 0;
    int wordFiles = 0;
    int words = 0;
  };

  // Every Level_n folder under `resources`. With a font, every character of
  // every word (as shown: upper case) must have a glyph in it.
  static Result Run(const std::filesystem::path& resources, const FontCoverage* font,
                    std::uint16_t key = settings::kContentScrambleKey);
};
