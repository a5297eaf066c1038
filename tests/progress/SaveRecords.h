// Test helper: the records that tests, interop checks and benchmarks share.
#pragma once

#include <string>
#include <vector>

#include "progress/SavesValuesData.h"

namespace testing_support {

// A fresh record: what the first save file holds.
SavesValuesData FreshRecord();
// Seven languages with a level of 21 words each in progress: extra letters in
// each alphabet, revealed letters, removed extra letters and solved words.
SavesValuesData FullRecord();
// Lists that were filled and then cleared, so they keep their capacity.
SavesValuesData ClearedRecord();
// Values at the edges: negative coins, long and astral-plane strings, a
// capacity with more than 255 empty slots, shared strings.
SavesValuesData EdgeRecord();

struct NamedRecord {
  std::string name;
  SavesValuesData data;
};
std::vector<NamedRecord> AllRecords();

}  // namespace testing_support
