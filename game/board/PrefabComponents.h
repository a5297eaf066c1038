// A letter tile of the pool: its letter labels, its position in the word and its placement state.
#pragma once

#include <string>
#include <vector>

#include <engine/Engine.h>

class PrefabComponents : public engine::Component {
 public:
  engine::Object* tileBut = nullptr;
  // The `index` (and `hintindex`) of an extra letter, which has no position in the word.
  static constexpr int kExtraLetter = 2020;
  // Position of the letter in the word (spaces counted), or kExtraLetter.
  int index = -1;
  int hintindex = -1;
  // Slot of the answer row holding this tile's letter, while `click` is set.
  int emptyIndex = 0;
  engine::Image* border = nullptr;
  engine::Image* fullImage = nullptr;
  engine::Image* bord = nullptr;
  engine::Text* textBut = nullptr;
  engine::Text* textDown = nullptr;
  engine::Text* poriadokText = nullptr;
  bool click = false;   // the letter sits in a slot
  bool hclick = false;  // placed by a hint: locked
  std::u16string type;
  std::vector<std::string> nameAnim;

  void Close();

 protected:
  void Start() override {
    // `bord` and `poriadokText` are kept for the record's shape; nothing draws them.
    ExpectWired("PrefabComponents", {ENGINE_WIRED(tileBut), ENGINE_WIRED(border), ENGINE_WIRED(fullImage),
                                     ENGINE_WIRED(textBut), ENGINE_WIRED(textDown)});
  }
};

