// One answer slot: the letter it shows and the tile that supplied it.
#pragma once

#include <engine/Engine.h>

class ButtonEmptyPrefab : public engine::Component {
 public:
  // The tile whose letter the slot shows; empty while the slot is empty and on a space.
  engine::Ref<engine::Object> gameTile;
  engine::Text* word = nullptr;
  // The `index` of the slot of a space, which takes no letter.
  static constexpr int kSpace = 100;
  int index = 0;          // character position in the word, or kSpace
  bool cliclLet = false;  // occupied (always, on a space)
  // Shown on a letter a hint revealed, which the player cannot take back; its colour alone would not say so.
  engine::Object* lockMark = nullptr;

 protected:
  void Start() override { ExpectWired("ButtonEmptyPrefab", {ENGINE_WIRED(word), ENGINE_WIRED(lockMark)}); }
};

