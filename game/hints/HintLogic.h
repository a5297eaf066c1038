// The three hints for the current word: reveal a letter, remove the extra letters, shuffle the pool.
#pragma once

#include <cstdint>
#include <optional>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class MainLogic;
class CreateButtonWithText;
class CreateButtonEmptyLetters;

// Sits on the play controller beside the word controller, the tile pool and
// the answer row. What a paid hint did to a word is saved per language and
// word (randomhint, bighint), so the row shows it again when it is rebuilt.
class HintLogic : public engine::Component {
 public:
  engine::Object* tile = nullptr;  // the pool's tile container

  // Reveals one letter, locked in its slot. With `buyed` the balance is not
  // tested (the price is deducted all the same).
  void SmallHint(bool buyed);
  // Takes the extra letters out of play: they stay in the pool, shrunk to nothing.
  void BgHint();
  // Reorders the pool and shakes its visible tiles; free.
  void Shuffle();

  // What the paid hints already did to the current word, from the saved
  // record: every letter revealed; the extra letters removed.
  bool AllRevealed();
  bool ExtrasRemoved();

 protected:
  void Awake() override;
  void Start() override;

 private:
  // Deducts a paid hint from the record that holds its new state, writes both
  // at once, and shows the new balance.
  void Charge(int32_t price);
  // The current word's index, when it has saved entries in both hint lists.
  std::optional<size_t> CurrentEntry();

  std::optional<SaveValue> saves;
  MainLogic* mainLogic = nullptr;
  CreateButtonWithText* buttonWithText = nullptr;
  CreateButtonEmptyLetters* ButtonEmptyLetters = nullptr;
};
