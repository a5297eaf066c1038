// Hardware-keyboard play: typed letters place free tiles, Backspace takes the last letter back, Enter presses the open dialog's default button.
#include "board/KeyboardTyping.h"

#include <engine/Unicode.h>

#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "board/PrefabComponents.h"

using engine::Object;

void KeyboardTyping::Start() {
  buttonWithText = GetComponent<CreateButtonWithText>();
  buttonEmptyLetters = GetComponent<CreateButtonEmptyLetters>();
}

void KeyboardTyping::Update() {
  // A full-screen advert covers the board: keys go to nothing under it, as taps do.
  if (GetEngine().ads.Sdk().FullScreenShown()) return;
  const engine::Input& input = GetEngine().input;
  for (engine::Key key : input.KeysDown()) {
    if (key == engine::Key::Enter) PressDefault();
    if (key == engine::Key::Backspace) TakeBackLast();
  }
  for (char16_t c : input.TypedText()) {
    if (c != u' ') TypeLetter(c);
  }
}

bool KeyboardTyping::Blocked() const {
  for (const auto& b : blockers) {
    if (Object* o = b.Get(); o && o->ActiveInHierarchy()) return true;
  }
  return false;
}

bool KeyboardTyping::TypeLetter(char16_t letter) {
  if (!buttonWithText || !buttonWithText->trText || Blocked()) return false;
  // Folded, so that any case matches and a typed "ß" finds the tile "ẞ".
  const std::u16string wanted = engine::FoldCase(std::u16string(1, letter));
  Object* pool = buttonWithText->trText;
  // The pool's child order is the order the player sees.
  for (size_t k = 0; k < pool->ChildCount(); ++k) {
    Object* tile = pool->GetChild(k);
    auto* pc = tile->GetComponent<PrefabComponents>();
    // Free tiles only; a tile shrunk to nothing was taken out of play by the removal hint.
    if (!pc || pc->click || !pc->textBut || tile->LocalScale().x == 0) continue;
    if (engine::FoldCase(pc->textBut->text) != wanted) continue;
    buttonWithText->Click(tile, pc, CreateButtonWithText::kFirstEmptySlot, false, false);
    return pc->click;
  }
  return false;
}

bool KeyboardTyping::TakeBackLast() {
  if (!buttonWithText || !buttonEmptyLetters || Blocked()) return false;
  auto& row = buttonEmptyLetters->ListEmpty;
  for (size_t i = row.size(); i-- > 0;) {
    Object* slotObj = row[i].Get();
    auto* slot = slotObj ? slotObj->GetComponent<ButtonEmptyPrefab>() : nullptr;
    Object* tile = slot ? slot->gameTile.Get() : nullptr;
    auto* pc = tile ? tile->GetComponent<PrefabComponents>() : nullptr;
    if (!pc || !pc->click || pc->hclick) continue;
    buttonWithText->Click(tile, pc, CreateButtonWithText::kFirstEmptySlot, false, false);
    return true;
  }
  return false;
}

bool KeyboardTyping::PressDefault() {
  // Later dialogs are drawn above earlier ones: the last open one is on top.
  for (size_t i = defaults.size(); i-- > 0;) {
    Object* dialog = defaults[i].dialog.Get();
    engine::Button* button = defaults[i].button.Get();
    if (!dialog || !button || !dialog->ActiveInHierarchy()) continue;
    button->Click();
    return true;
  }
  return false;
}
