// The snapshot of the progress record: built from a record before it is written.
#include "progress/SavesValuesData.h"

#include <utility>

#include "progress/SaveValue.h"

// Copies a record into a snapshot for writing, moves a snapshot's values back into the fields a
// SaveFields refers to, and repairs decoded values in place, which SavesXMLLogic asks for after
// each successful decode.
SavesValuesData::SavesValuesData(const SaveValue& saveVal)
    : lanindex(saveVal.lanindex),
      coins(saveVal.coins),
      sound(saveVal.sound),
      rate(saveVal.rate),
      progress_ended_levels(saveVal.progress_ended_levels),
      extraLetter(saveVal.extraLetter),
      randomhint(saveVal.randomhint),
      saveInt(saveVal.saveInt),
      bighint(saveVal.bighint) {}

// Const covers only the references themselves, so the fields behind them can still be written.
void SaveFields::Assign(SavesValuesData&& data) const {
  lanindex = data.lanindex;
  coins = data.coins;
  sound = data.sound;
  rate = data.rate;
  progress_ended_levels = data.progress_ended_levels;
  // From here on the lists are moved one by one, so the caller must not rely on the snapshot's
  // lists afterwards.
  extraLetter = std::move(data.extraLetter);
  randomhint = std::move(data.randomhint);
  saveInt = std::move(data.saveInt);
  bighint = std::move(data.bighint);
}

void SaveFields::Normalise() const {
  for (int32_t& count : progress_ended_levels) count = count < 0 ? 0 : count;
  for (size_t l = 0; l < static_cast<size_t>(SavesValuesData::kLanguages); ++l) {
    for (int32_t i = 0; i < saveInt[l].Count(); ++i) {
      // Testing before Set spares legal entries a write: -1, 0, 5 leads to one Set, turning 5 into
      // 0.
      if (saveInt[l][i] != SaveValue::kWordOpen && saveInt[l][i] != SaveValue::kWordSolved) {
        saveInt[l].Set(i, SaveValue::kWordSolved);
      }
    }
    for (int32_t i = 0; i < bighint[l].Count(); ++i) {
      // The fallback is the opposite of saveInt's: a stray 5 becomes -1 here.
      if (bighint[l][i] != SaveValue::kExtrasRemoved && bighint[l][i] != SaveValue::kExtrasInPlay) {
        bighint[l].Set(i, SaveValue::kExtrasInPlay);
      }
    }
  }
}
