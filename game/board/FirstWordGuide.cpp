// The guided first word: a pointing hand over the tile to tap next, on the
// first level of a language until its first word is solved.
#include "board/FirstWordGuide.h"

#include <algorithm>
#include <utility>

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

std::pair<float, float> FirstWordGuide::Hidden(Object* aim, engine::Vec2 tip, const Pose& pose) const {
  const engine::Vec2 size = hand->Rect().sizeDelta;
  const engine::Vec2 corner{tip.x - size.x * pose.fingertip.x, tip.y - size.y * pose.fingertip.y};
  auto covered = [&](const engine::Rect& r) {
    float area = 0;
    for (const engine::Rect& part : pose.shape) {
      const engine::Rect p{corner.x + part.x * size.x, corner.y + part.y * size.y, part.w * size.x, part.h * size.y};
      const float w = std::min(p.x + p.w, r.x + r.w) - std::max(p.x, r.x);
      const float h = std::min(p.y + p.h, r.y + r.h) - std::max(p.y, r.y);
      if (w > 0 && h > 0) area += w * h;
    }
    return r.w > 0 && r.h > 0 ? area / (r.w * r.h) : 0.0f;
  };
  float onTiles = 0, onSlots = 0;
  if (CreateButtonWithText* pool = this->tiles.Get()) {
    for (Object* t : pool->Tiles()) {
      if (t != aim && !t->ScaledToZero()) onTiles = std::max(onTiles, covered(t->CanvasRect()));
    }
  }
  if (CreateButtonEmptyLetters* answer = row.Get()) {
    for (auto& ref : answer->ListEmpty) {
      Object* s = ref.Get();
      if (s && s != aim && !s->ScaledToZero()) onSlots = std::max(onSlots, covered(s->CanvasRect()));
    }
  }
  return {onTiles, onSlots};
}

void FirstWordGuide::PointAt(Object* o) {
  if (!hand) return;
  const bool moved = !shown || target.Get() != o;
  target = engine::Ref<Object>(o);
  shown = true;
  // The finger on the line through the target's centre, its tip just inside
  // one edge; the hand lies beyond that edge, on the side where it hides
  // less of the other tiles (the next letter may be among them), then of the slots.
  const engine::Rect r = o->CanvasRect();
  CreateButtonWithText* pool = tiles.Get();
  const float scale = pool && pool->trText ? pool->trText->LossyScale().y : 1;
  const engine::Vec2 sized = handSize * scale;
  if (hand->Rect().sizeDelta != sized) hand->Rect().sizeDelta = sized;
  const engine::Vec2 below{r.x + r.w / 2, r.y + r.h * (1 - reach)};
  const engine::Vec2 above{r.x + r.w / 2, r.y + r.h * reach};
  if (moved) {
    fromAbove = Hidden(o, above, down) < Hidden(o, below, up);
  }
  const Pose& pose = Current();
  const engine::Vec2 size = hand->Rect().sizeDelta;
  const engine::Vec2 tip = fromAbove ? above : below;
  const engine::Vec2 at{tip.x - size.x * pose.fingertip.x, tip.y - size.y * pose.fingertip.y};
  if (hand->Rect().anchoredPosition != at) hand->Rect().anchoredPosition = at;
  if (auto* img = hand->GetComponent<engine::Image>(); img && pose.picture && img->picture != pose.picture) {
    img->picture = pose.picture;
  }
  if (!hand->ActiveSelf()) hand->SetActive(true);
  if (moved) {
    if (auto* anim = hand->GetComponent<engine::Animation>()) anim->Play(fromAbove ? kPointDownClip : kPointClip);
  }
}
