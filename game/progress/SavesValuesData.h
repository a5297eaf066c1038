// The snapshot of the progress record that goes into the save file, fields in file order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "progress/List.h"

class SaveValue;
class SavesValuesData;

// The nine fields of a record wherever they are kept (a snapshot or a
// SaveValue), so that a read can fill them in place and reuse their memory.
struct SaveFields {
  int32_t& lanindex;
  int32_t& coins;
  bool& sound;
  bool& rate;
  std::array<int32_t, 7>& progress_ended_levels;
  std::array<List<std::u16string>, 7>& extraLetter;
  std::array<List<std::u16string>, 7>& randomhint;
  std::array<List<int32_t>, 7>& saveInt;
  std::array<List<int32_t>, 7>& bighint;

  // Takes every value of a snapshot, its lists included.
  void Assign(SavesValuesData&& data) const;
};

class SavesValuesData {
 public:
  static constexpr int kLanguages = 7;
  using StringLists = std::array<List<std::u16string>, kLanguages>;
  using IntLists = std::array<List<int32_t>, kLanguages>;

  // The values of a fresh record.
  SavesValuesData() = default;
  explicit SavesValuesData(const SaveValue& saveVal);

  SaveFields Fields() {
    return {lanindex, coins, sound, rate, progress_ended_levels, extraLetter, randomhint, saveInt, bighint};
  }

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
