// Reads a save file laid out in the serialiser's own record order in one pass, leaving every other layout to the general reader.
#pragma once

#include <string_view>

#include "progress/SavesValuesData.h"

// The game's writer and the platform's serialiser emit the records in one
// order: the root, the levels, the four arrays of lists, the 28 lists, then
// the item arrays as first referenced, strings inline or pointing back. This
// reader follows that order without building an object graph. Ids need not be
// consecutive (the platform leaves gaps) but must stay below the file's size,
// and list class names and the library name are not looked at. It gives up on
// anything else, including any fault, and then the general reader (which
// accepts every valid order and gives the reason for a rejection) decides; so
// whatever this reader accepts, the general one reads to the same record.
class StreamingSaveReader {
 public:
  // True when it read the file; the fields change only then, and keep the
  // memory of their lists and strings where it suffices.
  static bool Read(std::string_view bytes, const SaveFields& out);
  static bool Read(std::string_view bytes, SavesValuesData& out) { return Read(bytes, out.Fields()); }
};
