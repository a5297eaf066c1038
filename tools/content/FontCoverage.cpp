// Font coverage through FreeType's Unicode character map.
#include "FontCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// Owns one FreeType library and the face opened in it. The face is released first because it
// belongs to the library; either may still be null when opening stopped halfway.
struct FontCoverage::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontCoverage::FontCoverage(std::vector<std::unique_ptr<Face>> f) : faces(std::move(f)) {}
FontCoverage::~FontCoverage() = default;

namespace {

// Each early return destroys `f`, whose destructor releases whatever had been opened by then.
std::unique_ptr<FontCoverage::Face> OpenFace(const std::string& path, std::string* error) {
  auto f = std::make_unique<FontCoverage::Face>();
  if (FT_Init_FreeType(&f->library) != 0) {
    *error = "cannot start FreeType";
    return nullptr;
  }
  if (FT_New_Face(f->library, path.c_str(), 0, &f->face) != 0) {
    f->face = nullptr;
    *error = "'" + path + "' is not a font FreeType can read";
    return nullptr;
  }
  // HasGlyph looks characters up by code point, which only works while the Unicode map is
  // selected.
  if (FT_Select_Charmap(f->face, FT_ENCODING_UNICODE) != 0) {
    *error = "'" + path + "' has no Unicode character map";
    return nullptr;
  }
  return f;
}

}  // namespace

std::unique_ptr<FontCoverage> FontCoverage::Open(const std::string& path, std::string* error) {
  return Open(std::vector<std::string>{path}, error);
}

std::unique_ptr<FontCoverage> FontCoverage::Open(const std::vector<std::string>& paths, std::string* error) {
  std::vector<std::unique_ptr<Face>> faces;
  for (const std::string& path : paths) {
    auto face = OpenFace(path, error);
    // One bad font fails the whole call, with `error` already set by OpenFace; the faces opened
    // before it are released.
    if (!face) return nullptr;
    faces.push_back(std::move(face));
  }
  if (faces.empty()) {
    *error = "no font given";
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<FontCoverage>(new FontCoverage(std::move(faces)));
}

bool FontCoverage::HasGlyph(char32_t codePoint) const {
  for (const auto& f : faces) {
    // FreeType returns glyph index 0 for a character that the map lacks, and a single such font
    // settles the answer.
    if (FT_Get_Char_Index(f->face, codePoint) == 0) return false;
  }
  return true;
}
