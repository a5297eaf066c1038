// The three hints for the current word: reveal a letter, remove the extra letters, shuffle the pool.
#include "hints/HintLogic.h"

#include <algorithm>
#include <string>
#include <vector>

#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "state/Translation.h"

#include <engine/Unicode.h>

using engine::Object;

namespace {

constexpr std::u16string_view kAllRevealed = SaveValue::kAllRevealed;
constexpr int kExtraLetter = PrefabComponents::kExtraLetter;

}  // namespace

void HintLogic::Awake() { saves.emplace(GetEngine()); }

void HintLogic::Start() {
  ExpectWired("HintLogic", {ENGINE_WIRED(tile)});
  mainLogic = GetComponent<MainLogic>();
  buttonWithText = GetComponent<CreateButtonWithText>();
  ButtonEmptyLetters = GetComponent<CreateButtonEmptyLetters>();
}

std::optional<size_t> HintLogic::CurrentEntry() {
  const int L = Translation::languageindex;
  if (!buttonWithText || L < 0 || L >= SaveValue::kLanguages) return std::nullopt;
  const int i = buttonWithText->saveInt;
  const auto lang = static_cast<size_t>(L);
  if (i < 0 || i >= static_cast<int>(buttonWithText->textingame.size()) || i >= saves->randomhint[lang].Count() ||
      i >= saves->bighint[lang].Count()) {
    // The pool keeps every word's entries; a record without them is not one this level wrote.
    GetEngine().log.Error("HintLogic: word " + std::to_string(i) + " has no saved hint entries");
    return std::nullopt;
  }
  return static_cast<size_t>(i);
}

void HintLogic::Charge(int32_t price) {
  // The hint's state and its price reach the disk in one write: never the one without the other.
  saves->AddCoins(static_cast<int32_t>(0u - static_cast<uint32_t>(price)));
  saves->ValueSave();
  if (mainLogic) mainLogic->CoinsSpent(saves->coins);
}

void HintLogic::SmallHint(bool buyed) {
  saves->LoadSave();
  const int32_t price = Translation::ForLevel(Translation::smallcoi);
  if (saves->coins < price && !buyed) return;
  const std::optional<size_t> i = CurrentEntry();
  if (!i) return;
  const auto lang = static_cast<size_t>(Translation::languageindex);
  const std::u16string w = buttonWithText->textingame[*i];
  const std::u16string e = saves->randomhint[lang][static_cast<int32_t>(*i)];
  if (e == kAllRevealed) {
    GetEngine().log.Info("решено");
    return;
  }
  std::vector<int> candidates;
  for (size_t k = 0; k < w.size(); ++k) {
    if (w[k] != u' ') candidates.push_back(static_cast<int>(k));
  }
  const size_t letters = candidates.size();
  // Only positions of this word's letters, each once: a repeated or stray
  // item must not make the word look fully revealed early.
  const std::vector<int32_t> revealed = SaveValue::RevealedLetters(e, w);
  for (int32_t position : revealed) {
    auto it = std::find(candidates.begin(), candidates.end(), position);
    if (it != candidates.end()) candidates.erase(it);
  }
  if (candidates.empty()) {
    // Every letter is listed but the marker is missing: nothing is left to reveal or to pay for.
    GetEngine().log.Info("решено");
    return;
  }
  const int a = candidates[static_cast<size_t>(GetEngine().random.Range(0, static_cast<int>(candidates.size())))];
  buttonWithText->ReturnPlacedLetters();
  buttonWithText->RevealLetter(a);
  const std::u16string next = revealed.size() + 1 == letters
                                  ? std::u16string(kAllRevealed)
                                  : e + engine::Utf8ToUtf16(std::to_string(a)) + u",";
  saves->randomhint[lang].Set(static_cast<int32_t>(*i), next);
  Charge(price);
}

void HintLogic::BgHint() {
  saves->LoadSave();
  const int32_t price = Translation::ForLevel(Translation::bigcoi);
  if (saves->coins < price) return;
  if (!buttonWithText || !ButtonEmptyLetters || !ButtonEmptyLetters->trEmpty || !buttonWithText->trText || !tile) {
    return;
  }
  // Slots for letters (a space's slot shows a single space) against tiles: equal counts leave no extra letter.
  size_t letterSlots = 0;
  Object* row = ButtonEmptyLetters->trEmpty;
  for (size_t k = 0; k < row->ChildCount(); ++k) {
    auto* slot = row->GetChild(k)->GetComponent<ButtonEmptyPrefab>();
    if (slot && !(slot->word && slot->word->text == u" ")) ++letterSlots;
  }
  if (letterSlots == buttonWithText->trText->ChildCount()) {
    GetEngine().log.Info("the hint does not need");
    return;
  }
  const std::optional<size_t> i = CurrentEntry();
  if (!i) return;
  const auto lang = static_cast<size_t>(Translation::languageindex);
  if (saves->bighint[lang][static_cast<int32_t>(*i)] == SaveValue::kExtrasRemoved) {
    GetEngine().log.Info("нечего отгадывать");
    return;
  }
  buttonWithText->ReturnPlacedLetters();
  for (size_t k = 0; k < tile->ChildCount(); ++k) {
    Object* child = tile->GetChild(k);
    auto* pc = child->GetComponentInChildren<PrefabComponents>();
    if (!pc || pc->index != kExtraLetter) continue;
    // A tile still popping in would scale itself back up.
    if (auto* anim = child->GetComponentInChildren<engine::Animation>()) anim->Stop("Buttontext_start");
    child->SetLocalScale({0, 0, 0});
  }
  saves->bighint[lang].Set(static_cast<int32_t>(*i), SaveValue::kExtrasRemoved);
  Charge(price);
}

bool HintLogic::AllRevealed() {
  const int L = Translation::languageindex;
  if (!buttonWithText || L < 0 || L >= SaveValue::kLanguages) return false;
  saves->LoadSave();
  const int i = buttonWithText->saveInt;
  const auto& entries = saves->randomhint[static_cast<size_t>(L)];
  if (i < 0 || i >= entries.Count() || i >= static_cast<int>(buttonWithText->textingame.size())) return false;
  const std::u16string& w = buttonWithText->textingame[static_cast<size_t>(i)];
  const std::u16string& e = entries[i];
  const auto letters = static_cast<size_t>(std::count_if(w.begin(), w.end(), [](char16_t c) { return c != u' '; }));
  return e == kAllRevealed || SaveValue::RevealedLetters(e, w).size() == letters;
}

bool HintLogic::ExtrasRemoved() {
  const int L = Translation::languageindex;
  if (!buttonWithText || L < 0 || L >= SaveValue::kLanguages) return false;
  saves->LoadSave();
  const int i = buttonWithText->saveInt;
  const auto& entries = saves->bighint[static_cast<size_t>(L)];
  return i >= 0 && i < entries.Count() && entries[i] == SaveValue::kExtrasRemoved;
}

void HintLogic::Shuffle() {
  if (!tile) return;
  const int n = static_cast<int>(tile->ChildCount());
  for (int p = 0; p < n; ++p) {
    // The last position is never drawn, as the pool's own shuffle does.
    tile->GetChild(static_cast<size_t>(p))->SetSiblingIndex(GetEngine().random.Range(0, n - 1));
  }
  for (size_t k = 0; k < tile->ChildCount(); ++k) {
    Object* child = tile->GetChild(k);
    if (child->LocalScale().x == 0) continue;  // taken out of play by the removal hint
    auto* pc = child->GetComponentInChildren<PrefabComponents>();
    auto* anim = child->GetComponentInChildren<engine::Animation>();
    if (pc && anim && pc->nameAnim.size() > 1) anim->Play(pc->nameAnim[1]);
  }
}
