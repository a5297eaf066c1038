// Skip: leaves the current word unsolved and opens the next unsolved word, in index order.
#include "hints/SkipWord.h"

#include <vector>

#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "photos/CreateButtonWithImage.h"
#include "state/Translation.h"

using engine::Object;

void SkipWord::Awake() { saves.emplace(GetEngine()); }

void SkipWord::Start() {
  buttonWithText = GetComponent<CreateButtonWithText>();
  buttonEmptyLetters = GetComponent<CreateButtonEmptyLetters>();
  buttonWithImage = GetComponent<CreateButtonWithImage>();
}

void SkipWord::Shake() {
  Object* button = skipButton.Get();
  if (auto* anim = button ? button->GetComponent<engine::Animation>() : nullptr) anim->Play(kShakeClip);
}

void SkipWord::Skip() {
  if (!buttonWithText || !buttonEmptyLetters) return;
  const int c = buttonWithText->saveInt;
  doInt = skipInt;
  clickYes = true;
  saves->LoadSave();
  std::vector<int> L = saves->saveInt[Translation::languageindex].Items();
  // Entries past the level's words (lists written for a longer level) are not
  // words of this level: a skip must never land on one.
  if (L.size() > buttonWithText->textingame.size()) L.resize(buttonWithText->textingame.size());
  const int len = static_cast<int>(L.size());
  int solved = 0;
  for (int v : L) solved += v != SaveValue::kWordOpen;
  if (solved >= len) {
    Shake();
    return;
  }
  // Only the current word is open: the skip stays on it (word 0 is built
  // again, any other one not at all) and the control says so.
  if (solved == len - 1 && c >= 0 && c < len && L[static_cast<size_t>(c)] == SaveValue::kWordOpen) Shake();

  int a = skipInt;
  if (skipInt == len - 1) skipInt = a = 0;
  // A skip position past the list (a shorter level than the last one) starts over.
  if (a < 0 || a >= len) a = 0;
  int r = skipInt;
  for (int j = a; j < len; ++j) {
    if (L[static_cast<size_t>(j)] == SaveValue::kWordOpen && j != c) {
      skipInt = r = j;
      break;
    }
  }
  if (r == doInt) {
    skipInt = 0;
    r = 0;
    for (int j = 0; j < len; ++j) {
      if (L[static_cast<size_t>(j)] == SaveValue::kWordOpen && j != c) {
        skipInt = r = j;
        break;
      }
    }
  }
  if (r == 0 && L[0] != SaveValue::kWordOpen) {
    GetEngine().log.Info("last word in level");
    return;
  }
  buttonWithText->ClearTiles();
  buttonEmptyLetters->ClearSlots();
  Translation::lettersinWord = 0;
  if (!buttonWithText->CreatorText(skipInt)) return;
  buttonEmptyLetters->CreatorEmpty(buttonWithText->saveInt);
  // The frame follows the word the row now belongs to, or the screen shows the wrong current photo.
  if (buttonWithImage) buttonWithImage->FrameCurrent();
}

