// Encodes a SavesValuesData as the MS-NRBF stream the platform's serialiser writes for it.
#pragma once

#include <string>

#include "progress/SavesValuesData.h"

class NrbfWriter {
 public:
  // The whole file for one snapshot.
  static std::string Write(const SavesValuesData& data);
  // The same into `out` (cleared first), so a caller can reuse its buffer.
  static void WriteInto(const SavesValuesData& data, std::string& out);
};
