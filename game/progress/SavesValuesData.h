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

  // Reads values that decode but that no game writes, so that nothing later
  // indexes a table with them or gets stuck on them. Values the game writes
  // are never touched (not even the lists' change counters):
  // - a negative `progress_ended_levels` count is 0 (a count past the last
  //   level means every level is completed; readers clamp it to the level count);
  // - a `saveInt` entry other than -1 is 0 (solved): open words are the -1 ones;
  // - a `bighint` entry other than 0 is -1 (the extra letters are in play).
  // A `lanindex` outside -1..6 means no language chosen; its readers check it
  // (the language menu asks again and logs the value). Positions in
  // `randomhint` are checked against the word where they are
  // used (SaveValue::RevealedLetters), and a language whose four per-word
  // lists differ in length has no level in progress where its level is dealt
  // (SaveValue::ListsAgree).
  void Normalise() const;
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
