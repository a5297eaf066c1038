// The snapshot of the progress record that goes into the save file, fields in file order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "progress/List.h"

class SaveValue;

class SavesValuesData {
 public:
  static constexpr int kLanguages = 7;
  using StringLists = std::array<List<std::u16string>, kLanguages>;
  using IntLists = std::array<List<int32_t>, kLanguages>;

  // The values of a fresh record.
  SavesValuesData() = default;
  explicit SavesValuesData(const SaveValue& saveVal);

  int32_t lanindex = -1;
  int32_t coins = 100;
  bool sound = true;
  bool rate = false;
  std::array<int32_t, kLanguages> progress_ended_levels{};
  StringLists extraLetter;
  StringLists randomhint;
  // In the file saveInt comes before bighint, the other way round from the record.
  IntLists saveInt;
  IntLists bighint;

  friend bool operator==(const SavesValuesData&, const SavesValuesData&) = default;
};
