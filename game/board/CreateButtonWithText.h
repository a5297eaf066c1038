// The letter tile pool: loads the level, chooses the current word, deals its tiles and moves them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class SkipWord;
class MainLogic;
class CreateButtonWithImage;
class CreateButtonEmptyLetters;
class PrefabComponents;

class TileFlight;

class CreateButtonWithText : public engine::Component {
 public:
  std::optional<SaveValue> saves;
  SkipWord* skipWord = nullptr;
  MainLogic* mainLogic = nullptr;
  CreateButtonWithImage* buttonWithImage = nullptr;
  CreateButtonEmptyLetters* buttonEmptyLetters = nullptr;
  engine::Object* trText = nullptr;  // the pool container (grid layout)
  engine::Template prText;           // the tile template
  // Shows a placed letter flying to its slot; none in a scene without it.
  engine::Ref<TileFlight> flight;
  std::vector<engine::Ref<engine::Object>> ListGame;
  std::vector<std::u16string> textingame;
  std::vector<engine::PictureRef> imageingame;
  int saveInt = 0;
  bool newclick = false;
  bool createTxt = false;

  // CreatorText's word: a random unsolved one.
  static constexpr int kRandomWord = -1;
  // Click's slot: the leftmost empty one.
  static constexpr int kFirstEmptySlot = -1;

  // Makes word `sInt` current (or kRandomWord) and builds its tiles.
  // Returns false when there is no word to show (an empty or finished level).
  bool CreatorText(int sInt);
  // Makes sure every word of the level has its saved entries; the extra-letter list.
  std::vector<std::u16string> Extra();
  void CreatButtonWithText(const std::u16string& str, int ind, int hintind, int textsize);

  void LoadTextFromREesources(const std::u16string& langkey);
  void LoadImageFromResources();

  // The one tile move: places the tile's letter into a slot or takes it back.
  // index: the slot, or kFirstEmptySlot; click: lock the tile; sound: stay silent.
  void Click(engine::Object* game, PrefabComponents* prefabText, int index, bool click, bool sound);
  // Sends every letter the player placed back to the pool; letters locked by a hint stay.
  void ReturnPlacedLetters();
  // Places the tile of the word's character `position` into that slot, locked.
  void RevealLetter(int position);
  // Both return whether a slot took the letter.
  bool ChooseEmptyTile(engine::Object* game, PrefabComponents* prefabText);
  bool ChooseEmptyTile(engine::Object* game, PrefabComponents* prefabText, int index);

  // The current word, or an empty text when there is none.
  const std::u16string& CurrentWord() const;
  // Tiles still alive, in creation order.
  std::vector<engine::Object*> Tiles() const;
  // Empties ListGame and destroys every child of trText.
  void ClearTiles();

 protected:
  void Awake() override;
  void Start() override;
};

