// Whether a level's picture file is one the game can show: a whole, undamaged
// PNG, JPEG or BMP whose contents match its extension and whose size is within
// the game's bound. Decodes row by row, so a huge picture costs no more memory
// than one row; a size over the bound is refused from the header alone. A
// picture sound to those decoders is then decoded by the game's own, within
// the bound.
#pragma once

#include <filesystem>
#include <string>

struct PictureCheckResult {
  std::string problem;  // empty when the picture is sound
  int width = 0;
  int height = 0;
};

PictureCheckResult CheckPicture(const std::filesystem::path& file);
