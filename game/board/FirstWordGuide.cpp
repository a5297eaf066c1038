// The guided first word: a pointing hand over the tile to tap next, on the
// first level of a language until its first word is solved.
#include "board/FirstWordGuide.h"

#include <algorithm>

#include <engine/Unicode.h>

#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "progress/SaveValue.h"
#include "state/Translation.h"

using engine::Object;

void FirstWordGuide::Start() {
  ExpectWired("FirstWordGuide", {ENGINE_WIRED(mainLogic), ENGINE_WIRED(tiles), ENGINE_WIRED(row), ENGINE_WIRED(hand)});
  const int L = Translation::languageindex;
  if (L < 0 || L >= SaveValue::kLanguages) return;
  SaveValue saves(GetEngine());
  saves.LoadSave();
  const auto lang = static_cast<size_t>(L);
  const auto& words = saves.saveInt[lang].Items();
  // Only the first level, before any of its words is solved. After a reset
  // the language starts over from nothing, and so does its guide.
  done = Translation::LevelIndex != 0 || saves.progress_ended_levels[lang] != 0 ||
         std::any_of(words.begin(), words.end(), [](int32_t v) { return v != SaveValue::kWordOpen; });
  Hide();
}

void FirstWordGuide::Update() {
  if (done) return;
  MainLogic* logic = mainLogic.Get();
  if (!logic || logic->CountGuess() > 0) {
    done = true;
    Hide();
    return;
  }
  for (auto& b : blockers) {
    if (Object* o = b.Get(); o && o->ActiveInHierarchy()) {
      Hide();
      return;
    }
  }
  Object* next = NextTarget();
  if (!next) {
    Hide();
    return;
  }
  PointAt(next);
}

Object* FirstWordGuide::NextTarget() const {
  CreateButtonWithText* pool = tiles.Get();
  CreateButtonEmptyLetters* answer = row.Get();
  if (!pool || !answer) return nullptr;
  const std::u16string word = engine::ToUpper(pool->CurrentWord());
  const auto& slots = answer->ListEmpty;
  if (word.empty() || slots.size() != word.size()) return nullptr;

  // A wrong letter first: the way back is a tap on its slot.
  size_t open = slots.size();
  for (size_t k = 0; k < slots.size(); ++k) {
    Object* slotObj = slots[k].Get();
    auto* slot = slotObj ? slotObj->GetComponent<ButtonEmptyPrefab>() : nullptr;
    if (!slot) return nullptr;
    if (!slot->cliclLet) {
      open = std::min(open, k);
      continue;
    }
    if (slot->word && slot->word->text != std::u16string(1, word[k])) return slotObj;
  }
  if (open == slots.size()) return nullptr;  // a full, right row is being judged

  // Then the tile that fills the leftmost open slot: its own letter's tile if
  // it is free, else any free tile with the same letter.
  Object* same = nullptr;
  for (Object* tile : pool->Tiles()) {
    auto* pc = tile->GetComponent<PrefabComponents>();
    if (!pc || pc->click || tile->ScaledToZero() || !pc->textBut) continue;
    if (pc->textBut->text != std::u16string(1, word[open])) continue;
    if (pc->index == static_cast<int>(open)) return tile;
    if (!same) same = tile;
  }
  return same;
}

void FirstWordGuide::Hide() {
  shown = false;
  if (hand) hand->SetActive(false);
}

void FirstWordGuide::PointAt(Object* o) {
  if (!hand) return;
  const bool moved = !shown || target.Get() != o;
  target = engine::Ref<Object>(o);
  shown = true;
  // The fingertip on the target's lower edge, clear of its letter, the hand under it.
  const engine::Rect r = o->CanvasRect();
  const engine::Vec2 size = hand->Rect().sizeDelta;
  const engine::Vec2 tip{r.x + r.w / 2, r.y + r.h * 0.86f};
  const engine::Vec2 at{tip.x - size.x * fingertip.x, tip.y - size.y * fingertip.y};
  if (hand->Rect().anchoredPosition != at) hand->Rect().anchoredPosition = at;
  if (!hand->ActiveSelf()) hand->SetActive(true);
  if (moved) {
    if (auto* anim = hand->GetComponent<engine::Animation>()) anim->Play(kPointClip);
  }
}
