// The progress record's operations: each reloads the save file first and writes it back after a change.
#include "progress/SaveValue.h"

#include <engine/Engine.h>

#include <algorithm>
#include <charconv>
#include <utility>

#include "progress/SavesValuesData.h"
#include "progress/SavesXMLLogic.h"
#include "state/Translation.h"

SaveValue::SaveValue(engine::Engine& e) : engine(&e) {}

void SaveValue::LoadSave() {
  // Read in place: every component reloads before each use, and reusing the
  // lists' and strings' memory makes that cheap. Without a record in the file
  // (no file, another kind of object, an undecodable file) the fields keep
  // what they hold, so the game goes on with sane values.
  SavesXMLLogic::LoadSave(*engine, Fields());
}

SaveFields SaveValue::Fields() {
  return {lanindex, coins, sound, rate, progress_ended_levels, extraLetter, randomhint, saveInt, bighint};
}

void SaveValue::ValueSave() { SavesXMLLogic::SavesValues(*engine, *this); }

void SaveValue::Assign(SavesValuesData data) { Fields().Assign(std::move(data)); }

void SaveValue::DeleteProgress() {
  LoadSave();
  if (CompleteLevel()) ValueSave();
}

bool SaveValue::ListsAgree(size_t l) const {
  const int32_t words = saveInt[l].Count();
  return extraLetter[l].Count() == words && randomhint[l].Count() == words && bighint[l].Count() == words;
}

bool SaveValue::CompleteLevel() {
  const int32_t language = Translation::languageindex;
  if (language < 0 || language >= kLanguages) {
    engine->log.Error("DeleteProgress: no language is active (" + std::to_string(language) + "); nothing changed");
    return false;
  }
  const auto l = static_cast<size_t>(language);
  // Checked before adding: a count already at the top of its range stays there.
  if (progress_ended_levels[l] < INT32_MAX) progress_ended_levels[l] += 1;
  extraLetter[l].Clear();
  randomhint[l].Clear();
  saveInt[l].Clear();
  bighint[l].Clear();
  return true;
}

std::u16string SaveValue::ShowCoins() {
  LoadSave();
  const std::string digits = std::to_string(coins);
  return std::u16string(digits.begin(), digits.end());
}

namespace {

// a + b held within the 32-bit range: a balance at an end stays there.
int32_t SaturatingAdd(int64_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(a + b, INT32_MIN, INT32_MAX));
}

}  // namespace

void SaveValue::AddCoins(int32_t coi) { coins = SaturatingAdd(coins, coi); }

void SaveValue::PlusCoins(int32_t coi) {
  LoadSave();
  AddCoins(coi);
  ValueSave();
}

void SaveValue::MinusCoins(int32_t coi) {
  LoadSave();
  coins = SaturatingAdd(coins, -static_cast<int64_t>(coi));
  ValueSave();
}

std::vector<int32_t> SaveValue::RevealedPositions(std::u16string_view randomhint) {
  std::vector<int32_t> positions;
  size_t start = 0;
  while (start <= randomhint.size()) {
    size_t comma = randomhint.find(u',', start);
    if (comma == std::u16string_view::npos) comma = randomhint.size();
    const std::u16string_view item = randomhint.substr(start, comma - start);
    start = comma + 1;
    if (item.empty() || item.size() > 9 || item == kAllRevealed) continue;
    std::string ascii;
    bool digits = true;
    for (char16_t c : item) {
      digits = digits && c >= u'0' && c <= u'9';
      ascii.push_back(static_cast<char>(c));
    }
    if (!digits) continue;
    int32_t value = 0;
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    positions.push_back(value);
  }
  return positions;
}

std::vector<int32_t> SaveValue::RevealedLetters(std::u16string_view randomhint, std::u16string_view word) {
  std::vector<int32_t> letters;
  auto isLetter = [&](int32_t p) { return p >= 0 && static_cast<size_t>(p) < word.size() && word[static_cast<size_t>(p)] != u' '; };
  if (randomhint == kAllRevealed) {
    for (int32_t p = 0; static_cast<size_t>(p) < word.size(); ++p) {
      if (isLetter(p)) letters.push_back(p);
    }
    return letters;
  }
  for (int32_t p : RevealedPositions(randomhint)) {
    if (isLetter(p) && std::find(letters.begin(), letters.end(), p) == letters.end()) letters.push_back(p);
  }
  return letters;
}
