// Writes the page's constants.js: the numbers the page's scripts share with
// the C++ (the draw record's layout, the tap slop, the largest picture),
// taken from the headers that define them, so the two never drift apart.
//   web_page_constants OUT.js
#include <cstdio>

#include <engine/Input.h>
#include <engine/PictureLimits.h>
#include <web/WebDraw.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: web_page_constants OUT.js\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (!out) {
    std::perror(argv[1]);
    return 1;
  }
  namespace r = web::record;
  std::fprintf(out, "// Generated at build time from the C++ headers (web/WebDraw.h, engine/Input.h,\n"
                    "// engine/PictureLimits.h); do not edit.\n");
  std::fprintf(out,
               "// A draw record's fields: the float at record start + field.\n"
               "export const RECORD = Object.freeze({ size: %d, kind: %d, x: %d, y: %d, w: %d, h: %d, r: %d, g: %d, "
               "b: %d, a: %d, string: %d, fontSize: %d, flags: %d, scaleX: %d, scaleY: %d, lineHeight: %d, "
               "lineSkip: %d });\n",
               web::kCommandFloats, r::kKind, r::kX, r::kY, r::kW, r::kH, r::kR, r::kG, r::kB, r::kA, r::kString,
               r::kSize, r::kFlags, r::kScaleX, r::kScaleY, r::kLineHeight, r::kLineSkip);
  std::fprintf(out, "export const KIND = Object.freeze({ fill: %d, picture: %d, label: %d });\n",
               static_cast<int>(web::Kind::Fill), static_cast<int>(web::Kind::Picture),
               static_cast<int>(web::Kind::Label));
  std::fprintf(out, "// A label's flags: bold, then the horizontal and vertical alignment (2 bits each).\n");
  std::fprintf(out, "export const LABEL = Object.freeze({ bold: %d, hAlignShift: %d, vAlignShift: %d });\n", web::kBold,
               web::kHAlignShift, web::kVAlignShift);
  std::fprintf(out, "// How far, in canvas units, a finger may slide between press and release and still tap.\n");
  std::fprintf(out, "export const TAP_SLOP = %g;\n", static_cast<double>(engine::kTapSlop));
  std::fprintf(out, "// The longest side, in pixels, of a picture the game draws.\n");
  std::fprintf(out, "export const MAX_PICTURE_SIDE = %d;\n", engine::kMaxPictureSide);
  return std::fclose(out) == 0 ? 0 : 1;
}
