// The progress record: coins, settings and per-language progress, reloaded from the save file before every use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progress/List.h"

namespace engine {
class Engine;
}

class SavesValuesData;
struct SaveFields;

// Each component that needs progress owns one of these. The save file is the
// only shared copy: every operation reloads the file first, and every change
// is written back at once. A field read without a LoadSave of one's own
// record just before may be stale.
class SaveValue {
 public:
  static constexpr int kLanguages = 7;
  // `lanindex` before the player chose a language.
  static constexpr int32_t kNoLanguage = -1;
  // A `saveInt` entry: the word is still to be found, or it was found.
  static constexpr int32_t kWordOpen = -1;
  static constexpr int32_t kWordSolved = 0;
  // A `bighint` entry: the word's extra letters are in play, or the removal hint took them.
  static constexpr int32_t kExtrasInPlay = -1;
  static constexpr int32_t kExtrasRemoved = 0;
  // A `randomhint` entry that stands for every letter of the word revealed.
  static constexpr std::u16string_view kAllRevealed = u"2020";

  // A fresh record; touches no file.
  explicit SaveValue(engine::Engine& engine);

  int32_t lanindex = kNoLanguage;
  int32_t coins = 100;
  bool sound = true;
  bool rate = false;
  std::array<int32_t, kLanguages> progress_ended_levels{};
  // Per language, one entry per word of the level in progress.
  std::array<List<std::u16string>, kLanguages> extraLetter;
  std::array<List<std::u16string>, kLanguages> randomhint;
  std::array<List<int32_t>, kLanguages> bighint;
  std::array<List<int32_t>, kLanguages> saveInt;

  // Replaces every field with the file's values, reusing the memory the
  // record's lists and strings already hold. When the file is missing, holds
  // another kind of object or cannot be decoded, the current values stay.
  void LoadSave();
  // Writes every field to the save file.
  void ValueSave();
  // Completes the level in progress of the current language.
  void DeleteProgress();
  std::u16string ShowCoins();
  void PlusCoins(int32_t coi);
  void MinusCoins(int32_t coi);

  // The in-memory steps of the operations above, for an action that makes
  // several changes and then writes them with one ValueSave, so that no
  // state between them ever reaches the disk. Coins saturate at the ends of
  // their range instead of wrapping.
  void AddCoins(int32_t coi);
  // Whether the four per-word lists of a language have one length, as every
  // game writes them. Where they do not, the language has no level in
  // progress: the tile pool empties them and deals the level afresh.
  bool ListsAgree(size_t language) const;
  // Completes the level in progress of the current language; false (and
  // nothing changed) when no language is active.
  bool CompleteLevel();

  // Takes the values of a snapshot (the file's, once read).
  void Assign(SavesValuesData data);
  // The record's fields, for a read that fills them in place.
  SaveFields Fields();

  // The revealed positions of a randomhint entry ("3,0," gives 3 then 0):
  // empty items, kAllRevealed (the whole word revealed) and anything that is not a
  // decimal position are skipped.
  static std::vector<int32_t> RevealedPositions(std::u16string_view randomhint);
  // The letters of `word` that a randomhint entry reveals, in reveal order:
  // kAllRevealed reveals every letter; a position outside the word or on a space
  // is ignored, and a repeated one counts once.
  static std::vector<int32_t> RevealedLetters(std::u16string_view randomhint, std::u16string_view word);

 private:
  engine::Engine* engine;
};
