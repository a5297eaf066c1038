// The answer row: one slot per character of the current word, with the word's saved hints restored.
#include "board/CreateButtonEmptyLetters.h"

#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonWithText.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "state/Translation.h"

using engine::Object;

namespace {

// The tile component on a tile or one of its children.
PrefabComponents* TileOf(Object* tile) { return tile ? tile->GetComponentInChildren<PrefabComponents>() : nullptr; }

}  // namespace

// The save object is made here rather than in Start, because Start may already build a row, and
// building one reads `saves` in LoadHintBH and LoadHintSH.
void CreateButtonEmptyLetters::Awake() { saves.emplace(GetEngine()); }

void CreateButtonEmptyLetters::Start() {
  ExpectWired("CreateButtonEmptyLetters", {ENGINE_WIRED(trEmpty), ENGINE_WIRED(prEmpty)});
  buttonWithText = GetComponent<CreateButtonWithText>();
  mainLogic = GetComponent<MainLogic>();
  // CurrentWord is empty until a valid word has been chosen, so without one the row waits for a
  // later call to CreatorEmpty.
  if (buttonWithText && !buttonWithText->CurrentWord().empty()) CreatorEmpty(buttonWithText->saveInt);
}

void CreateButtonEmptyLetters::ClearSlots() {
  ListEmpty.clear();
  GetEngine().DestroyChildren(trEmpty);
}

// Appends to ListEmpty without clearing it. The row must be empty beforehand, because a slot's
// place in ListEmpty serves as its character position when a letter is put into it.
void CreateButtonEmptyLetters::CreatorEmpty(int index) {
  Translation::lettersinWord = 0;
  const auto& words = buttonWithText->textingame;
  if (index < 0 || static_cast<size_t>(index) >= words.size()) return;
  const std::u16string w = words[static_cast<size_t>(index)];
  int cellX = 0, cellY = 0, textSize = 0;
  Translation::BlockGrigEmpty(w, cellX, cellY, textSize);
  if (auto* grid = trEmpty->GetComponent<engine::GridLayout>()) {
    grid->cellSize = {static_cast<float>(cellX), static_cast<float>(cellY)};
    GetEngine().MarkLayoutDirty();
  }
  for (size_t i = 0; i < w.size(); ++i) CreatButtonEmpty(static_cast<int>(i), textSize, w[i]);
  // Saved hints come after the slots, since revealed letters are placed into the row just built.
  LoadHintBH(index);
  LoadHintSH(index);
  if (mainLogic) mainLogic->SuffleTransform();
}

void CreateButtonEmptyLetters::CreatButtonEmpty(int index, int textsize, char16_t ep) {
  Object* slotObj = GetEngine().Instantiate(prEmpty, trEmpty);
  if (!slotObj) return;
  auto* slot = slotObj->GetComponent<ButtonEmptyPrefab>();
  if (!slot) {
    GetEngine().log.Error("CreatButtonEmpty: the slot template has no ButtonEmptyPrefab");
    return;
  }
  slot->index = index;
  if (slot->word) slot->word->fontSize = textsize;
  if (auto* button = slotObj->GetComponentInChildren<engine::Button>()) {
    engine::Ref<ButtonEmptyPrefab> ref(slot);
    // The listener holds Refs, so a tap does nothing once the row or the slot is gone.
    button->AddListener([row = engine::Ref<CreateButtonEmptyLetters>(this), ref] {
      CreateButtonEmptyLetters* r = row.Get();
      if (ButtonEmptyPrefab* s = ref.Get(); r && s) r->TapSlot(s);
    });
  }
  // A space starts out occupied and counted, so no letter lands on it and the row can still become
  // full. For "AB CD" lettersinWord starts at 1 and reaches 5, the word's size, once four letters
  // are placed.
  if (ep == u' ') {
    slotObj->SetLocalScale({0, 0, 0});
    slot->index = ButtonEmptyPrefab::kSpace;
    if (slot->word) slot->word->text.assign(1, u' ');
    slot->cliclLet = true;
    Translation::lettersinWord += 1;
  } else if (auto* anim = slotObj->GetComponent<engine::Animation>()) {
    anim->Play("EmptyTile_start");
  }
  ListEmpty.emplace_back(slotObj);
}

// Sends the tap to the tile that filled the slot; as that tile is already placed, Click takes it
// back. A space has no tile and stops here, and a locked tile is refused inside Click.
void CreateButtonEmptyLetters::TapSlot(ButtonEmptyPrefab* slot) {
  Object* tile = slot->gameTile.Get();
  if (!tile || !slot->cliclLet) return;
  buttonWithText->Click(tile, TileOf(tile), CreateButtonWithText::kFirstEmptySlot, false, false);
}

void CreateButtonEmptyLetters::LoadHintBH(int index) {
  const int L = Translation::languageindex;
  saves->LoadSave();
  const auto& big = saves->bighint[L].Items();
  if (index < 0 || static_cast<size_t>(index) >= big.size() || big[static_cast<size_t>(index)] != SaveValue::kExtrasRemoved) return;
  // Placed letters go back first, so an extra letter is not left sitting in a slot while its tile
  // is hidden.
  buttonWithText->ReturnPlacedLetters();
  for (Object* tile : buttonWithText->Tiles()) {
    PrefabComponents* pc = TileOf(tile);
    if (!pc || pc->index != PrefabComponents::kExtraLetter) continue;
    if (auto* anim = tile->GetComponent<engine::Animation>()) anim->Stop("Buttontext_start");
    tile->SetLocalScale({0, 0, 0});
  }
}

void CreateButtonEmptyLetters::LoadHintSH(int index) {
  const int L = Translation::languageindex;
  saves->LoadSave();
  const auto& hints = saves->randomhint[L].Items();
  if (index < 0 || static_cast<size_t>(index) >= hints.size()) return;
  // The hint list and the level's words are separate lists, so the index is checked against both
  // before either is read.
  if (static_cast<size_t>(index) >= buttonWithText->textingame.size()) return;
  // Every letter was revealed before the row was judged (kAllRevealed), or some:
  // put them back, locked; positions that do not fit the word are ignored.
  const std::vector<int32_t> positions =
      SaveValue::RevealedLetters(hints[static_cast<size_t>(index)], buttonWithText->textingame[static_cast<size_t>(index)]);
  // Slots must be free first: RevealLetter aims at one exact slot, and an occupied slot refuses
  // the letter.
  buttonWithText->ReturnPlacedLetters();
  for (int p : positions) buttonWithText->RevealLetter(p);
}

