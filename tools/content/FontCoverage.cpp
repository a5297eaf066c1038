// Font coverage through FreeType's Unicode character map.
#include "FontCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

struct FontCoverage::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

FontCoverage::FontCoverage(std::unique_ptr<Face> f) : face(std::move(f)) {}
FontCoverage::~FontCoverage() = default;

std::unique_ptr<FontCoverage> FontCoverage::Open(const std::string& path, std::string* error) {
  auto f = std::make_unique<Face>();
  if (FT_Init_FreeType(&f->library) != 0) {
    *error = "cannot start FreeType";
    return nullptr;
  }
  if (FT_New_Face(f->library, path.c_str(), 0, &f->face) != 0) {
    f->face = nullptr;
    *error = "'" + path + "' is not a font FreeType can read";
    return nullptr;
  }
  if (FT_Select_Charmap(f->face, FT_ENCODING_UNICODE) != 0) {
    *error = "'" + path + "' has no Unicode character map";
    return nullptr;
  }
  return std::unique_ptr<FontCoverage>(new FontCoverage(std::move(f)));
}

bool FontCoverage::HasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(face->face, codePoint) != 0; }
