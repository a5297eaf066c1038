// The letter tile pool: loads the level, chooses the current word, deals its tiles and moves them.
#include "board/CreateButtonWithText.h"
#include "board/TileFlight.h"

#include <algorithm>

#include <engine/Unicode.h>

#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonEmptyLetters.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "content/LevelContent.h"
#include "photos/CreateButtonWithImage.h"
#include "hints/SkipWord.h"
#include "sound/SoundMain.h"
#include "state/Translation.h"

using engine::Object;

namespace {

// The letters an extra tile is drawn from, by language. The order matters only
// for reproducing a random sequence.
std::u16string_view ExtraAlphabet(int language) {
  switch (language) {
    case 2:
      return u"ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ";
    case 3:
      return u"QWERTYUIOPASDFGHJKLZXCVBNMÑ";
    case 5:
      return u"QWERTYUIOPASDFGHJKLZXCVBNMÄÖẞÜ";
    // Languages without a case of their own draw from the plain 26 Latin letters.
    default:
      return u"QWERTYUIOPASDFGHJKLZXCVBNM";
  }
}

// Spaces get no tile, so they are left out when counting how many tiles a word already supplies.
int NonSpaceCount(std::u16string_view w) {
  int n = 0;
  for (char16_t c : w) n += c != u' ';
  return n;
}

}  // namespace

void CreateButtonWithText::Awake() { saves.emplace(GetEngine()); }

void CreateButtonWithText::Start() {
  ExpectWired("CreateButtonWithText", {ENGINE_WIRED(trText), ENGINE_WIRED(prText)});
  skipWord = GetComponent<SkipWord>();
  mainLogic = GetComponent<MainLogic>();
  buttonWithImage = GetComponent<CreateButtonWithImage>();
  buttonEmptyLetters = GetComponent<CreateButtonEmptyLetters>();
}

// Appends to textingame instead of replacing it, so a second call would list the words twice.
// CreatorText guards against that with createTxt.
void CreateButtonWithText::LoadTextFromREesources(const std::u16string& langkey) {
  LevelContent content(GetEngine().resources, Translation::LevelIndex);
  content.LoadTextFromREesources(langkey);
  for (auto& w : content.textingame) textingame.push_back(std::move(w));
}

void CreateButtonWithText::LoadImageFromResources() {
  LevelContent content(GetEngine().resources, Translation::LevelIndex);
  content.LoadImageFromResources();
  imageingame = std::move(content.imageingame);
}

// Returns a reference in both cases: an index outside the level yields a static empty string, so
// callers test for empty() rather than for null.
const std::u16string& CreateButtonWithText::CurrentWord() const {
  static const std::u16string none;
  if (saveInt < 0 || static_cast<size_t>(saveInt) >= textingame.size()) return none;
  return textingame[static_cast<size_t>(saveInt)];
}

// Builds a fresh list of the tiles that still exist, so callers can loop over it without checking
// for null.
std::vector<Object*> CreateButtonWithText::Tiles() const {
  std::vector<Object*> out;
  for (auto& r : ListGame) {
    if (Object* o = r.Get()) out.push_back(o);
  }
  return out;
}

// CreatorText only appends to the pool, so the tiles of an earlier word stay until this is called.
void CreateButtonWithText::ClearTiles() {
  ListGame.clear();
  GetEngine().DestroyChildren(trText);
}

// Keeps four saved lists in step for the current language: extra letters, revealed letters, word
// state and extras removed. Entry p of each belongs to word p of the level, so an entry added to
// or dropped from one list must be matched in the others.
std::vector<std::u16string> CreateButtonWithText::Extra() {
  const int L = Translation::languageindex;
  std::u16string_view alphabet = ExtraAlphabet(L);
  const int alen = static_cast<int>(alphabet.size());
  // Every word still without entries gets them in this one pass, word by
  // word as the level's list orders them, and the file is written once.
  saves->LoadSave();
  auto& extra = saves->extraLetter[L];
  bool dealt = false;
  if (!saves->ListsAgree(static_cast<size_t>(L))) {
    // No game writes lists of unequal lengths: no level is in progress, deal it afresh.
    GetEngine().log.Error("CreatorText: the saved lists of level " + std::to_string(Translation::LevelIndex) +
                          " differ in length; the level is dealt afresh");
    extra.Clear();
    saves->randomhint[L].Clear();
    saves->saveInt[L].Clear();
    saves->bighint[L].Clear();
    dealt = true;
  }
  // A word no tile can fill (refused by the loader, or empty) is never
  // dealt as open: the level plays without it, its entry kept in place.
  for (size_t p = 0; p < textingame.size() && p < static_cast<size_t>(extra.Count()); ++p) {
    if (textingame[p].empty() && saves->saveInt[L].Items()[p] == SaveValue::kWordOpen) {
      saves->saveInt[L].Set(static_cast<int32_t>(p), SaveValue::kWordSolved);
      dealt = true;
    }
  }
  // Worked out before the loop, which makes the list grow. With 2 saved entries and 4 words this
  // is true, and the loop then deals words 2 and 3.
  dealt = dealt || static_cast<size_t>(extra.Count()) < textingame.size();
  for (size_t p = static_cast<size_t>(extra.Count()); p < textingame.size(); ++p) {
    const std::u16string& word = textingame[p];
    int count = NonSpaceCount(word);
    std::u16string drawn;
    // Tops the word up to its tile total, which is looked up by full length, spaces included. If
    // that total were 12 for a five-character word with one space, count would start at 4 and 8
    // letters would be drawn.
    while (count < Translation::ExtraLetter(static_cast<int>(word.size()))) {
      drawn.push_back(alphabet[static_cast<size_t>(GetEngine().random.Range(0, alen))]);
      ++count;
    }
    // All four lists get their entry together, even when it is blank; otherwise their lengths
    // would differ and the next pass would clear the level's progress.
    extra.Add(drawn);
    saves->randomhint[L].Add(u"");
    saves->saveInt[L].Add(word.empty() ? SaveValue::kWordSolved : SaveValue::kWordOpen);
    saves->bighint[L].Add(SaveValue::kExtrasInPlay);
  }
  // Passes that changed nothing do not write the file.
  if (dealt) saves->ValueSave();
  return extra.Items();
}

// Chooses a word, or takes the one given, and deals its tiles. Returns false, with no tile made
// and saveInt unchanged, when no word is open or the index is not in the level.
bool CreateButtonWithText::CreatorText(int sInt) {
  const int L = Translation::languageindex;
  if (!createTxt) {
    LoadTextFromREesources(std::u16string(Translation::langKey[static_cast<size_t>(L)]));
    LoadImageFromResources();
    createTxt = true;
  }
  // Must run before the choice below, because it adds the word states the choice reads and closes
  // words that have no letters.
  std::vector<std::u16string> extra = Extra();
  saves->LoadSave();
  if (sInt == kRandomWord) {
    std::vector<int> open;
    const auto& solved = saves->saveInt[L].Items();
    // Collects the positions of open words, then draws among those. With states solved, open, open
    // the list is {1, 2}, and a draw of 1 picks word 2.
    for (size_t i = 0; i < solved.size() && i < textingame.size(); ++i) {
      if (solved[i] == SaveValue::kWordOpen) open.push_back(static_cast<int>(i));
    }
    if (open.empty()) return false;
    sInt = open[static_cast<size_t>(GetEngine().random.Range(0, static_cast<int>(open.size())))];
  }
  if (sInt < 0 || static_cast<size_t>(sInt) >= textingame.size()) {
    GetEngine().log.Error("CreatorText: level " + std::to_string(Translation::LevelIndex) + " has no word " +
                          std::to_string(sInt));
    return false;
  }
  // Set once the index is known to be valid, since CurrentWord and Click work from it.
  saveInt = sInt;

  const std::u16string& word = textingame[static_cast<size_t>(sInt)];
  int cellX = 0, cellY = 0, constrait = 0, textsize = 0;
  Translation::BlockGrigFull(word, cellX, cellY, constrait, textsize);
  if (auto* grid = trText->GetComponent<engine::GridLayout>()) {
    grid->cellSize = {static_cast<float>(cellX), static_cast<float>(cellY)};
    grid->constraintCount = constrait;
    GetEngine().MarkLayoutDirty();
  }
  for (size_t k = 0; k < word.size(); ++k) {
    if (word[k] == u' ') continue;
    // The tile remembers its character position, counted with spaces: in "AB C" the C gets 3.
    // RevealLetter later finds the tile by that number.
    int pos = static_cast<int>(k);
    CreatButtonWithText(std::u16string(1, word[k]), pos, pos, textsize);
  }
  if (static_cast<size_t>(sInt) < extra.size()) {
    // No more extra letters than the deal gives this word: a saved entry
    // longer than that is not one the game wrote, and must not flood the pool.
    const std::u16string& letters = extra[static_cast<size_t>(sInt)];
    // The floor of 0 matters because the result is cast to an unsigned size; a negative room would
    // turn into a huge limit. With a total of 12 and a five-letter word, 7 extras are allowed.
    const int room = std::max(0, Translation::ExtraLetter(static_cast<int>(word.size())) - NonSpaceCount(word));
    const size_t used = std::min(letters.size(), static_cast<size_t>(room));
    for (size_t k = 0; k < used; ++k) CreatButtonWithText(std::u16string(1, letters[k]), PrefabComponents::kExtraLetter,
                                                    PrefabComponents::kExtraLetter, textsize);
  }
  return true;
}

// Makes one tile. `ind` is the letter's position in the word, or kExtraLetter for a letter the
// word does not need, which is how LoadHintBH tells the extras apart.
void CreateButtonWithText::CreatButtonWithText(const std::u16string& str, int ind, int hintind, int textsize) {
  Object* tile = GetEngine().Instantiate(prText, trText);
  if (!tile) return;
  auto* pc = tile->GetComponent<PrefabComponents>();
  if (pc) {
    // The slot later copies its letter from the tile's label, so the capital set here is also what
    // the answer row shows.
    std::u16string upper = engine::ToUpper(str);
    for (engine::Text* label : {pc->textBut, pc->textDown}) {
      if (!label) continue;
      label->text = upper;
      label->fontSize = textsize;
    }
    pc->index = ind;
    pc->hintindex = hintind;
    pc->type = u"text";
  }
  if (auto* button = tile->GetComponentInChildren<engine::Button>()) {
    engine::Ref<Object> self(tile);
    // Holds Refs, so a tap after the pool or the tile is gone does nothing.
    button->AddListener([pool = engine::Ref<CreateButtonWithText>(this), self] {
      CreateButtonWithText* p = pool.Get();
      if (Object* t = self.Get(); p && t) p->Click(t, t->GetComponent<PrefabComponents>(), kFirstEmptySlot, false, false);
    });
  }
  if (auto* anim = tile->GetComponent<engine::Animation>()) anim->Play("Buttontext_start");
  ListGame.emplace_back(tile);
}

// Toggles a tile: a placed letter goes back to the pool, any other goes to the first free slot or
// to slot `index`. `click` locks the tile after the move, and `sound` set to true means the click
// sound is skipped.
void CreateButtonWithText::Click(Object* game, PrefabComponents* prefabText, int index, bool click, bool sound) {
  if (!game || !prefabText) return;
  const std::u16string& w = CurrentWord();
  // A full row refuses new letters but still lets a placed one go back; a locked tile is refused
  // either way. For "CAT" with three letters placed, a fourth tile does nothing, while tapping one
  // of the three frees its slot.
  if ((Translation::lettersinWord >= static_cast<int>(w.size()) && !prefabText->click) || prefabText->hclick) return;
  if (!sound) SoundMain::ClickSound(GetEngine());
  auto* tileAnim = game->GetComponent<engine::Animation>();

  if (prefabText->click) {
    Translation::lettersinWord -= 1;
    auto& row = buttonEmptyLetters->ListEmpty;
    // emptyIndex was stored when the letter was placed, and leads back to the slot that must be
    // freed.
    if (prefabText->emptyIndex >= 0 && static_cast<size_t>(prefabText->emptyIndex) < row.size()) {
      if (Object* slotObj = row[static_cast<size_t>(prefabText->emptyIndex)].Get()) {
        if (auto* anim = slotObj->GetComponent<engine::Animation>()) anim->Play("EmptyTile_two");
        if (auto* slot = slotObj->GetComponent<ButtonEmptyPrefab>()) {
          slot->gameTile = nullptr;
          slot->cliclLet = false;
        }
      }
    }
    if (tileAnim) tileAnim->Play("Buttontext_two");
    if (prefabText->textBut) prefabText->textBut->color = Translation::upTextColor;
    prefabText->click = false;
  } else {
    Translation::lettersinWord += 1;
    bool placed = index == kFirstEmptySlot ? ChooseEmptyTile(game, prefabText) : ChooseEmptyTile(game, prefabText, index);
    if (!placed) {
      // No free slot where the letter was meant to go: the move never happened.
      Translation::lettersinWord -= 1;
      // Leaving here also skips the lock below, so a letter that found no slot can still be
      // tapped.
      return;
    }
    if (tileAnim) tileAnim->Play("Buttontext_one");
    prefabText->click = true;
    newclick = true;
    auto& row = buttonEmptyLetters->ListEmpty;
    // The flight is optional. It starts after placement because ChooseEmptyTile has only then set
    // emptyIndex, the slot to fly to.
    if (TileFlight* f = flight.Get(); f && prefabText->emptyIndex >= 0 && static_cast<size_t>(prefabText->emptyIndex) < row.size()) {
      f->Fly(game, row[static_cast<size_t>(prefabText->emptyIndex)].Get());
    }
  }
  // From here on Click refuses the tile, so neither a tap nor ReturnPlacedLetters can take the
  // letter back.
  if (click) prefabText->hclick = true;
}

// Clears the player's own letters by toggling each placed tile silently. Locked letters stay, so
// hints already given survive.
void CreateButtonWithText::ReturnPlacedLetters() {
  for (Object* tile : Tiles()) {
    auto* pc = tile->GetComponentInChildren<PrefabComponents>();
    if (pc && pc->click && !pc->hclick) Click(tile, pc, kFirstEmptySlot, false, true);
  }
}

// Matches by position rather than by letter, so in "ANNA" position 2 brings the tile dealt for the
// second N. Placed letters should be returned first, as Click would take back a tile that is
// already in the row.
void CreateButtonWithText::RevealLetter(int position) {
  for (Object* tile : Tiles()) {
    auto* pc = tile->GetComponentInChildren<PrefabComponents>();
    if (pc && pc->index == position) Click(tile, pc, position, true, true);
  }
}

namespace {

// Fills the slot's side of the link between tile and slot. The callers set the tile's emptyIndex,
// and both sides are needed to undo the move.
bool PlaceInto(Object* game, PrefabComponents* prefabText, Object* slotObj, ButtonEmptyPrefab* slot) {
  slot->cliclLet = true;
  if (slot->word && prefabText->textBut) slot->word->text = prefabText->textBut->text;
  slot->gameTile = game;
  if (auto* anim = slotObj->GetComponent<engine::Animation>()) anim->Play("EmptyTile_one");
  return true;
}

}  // namespace

// Takes the leftmost free slot. Spaces count as occupied and are passed over: in "AB C" with A and
// B placed, the next letter goes to slot 3.
bool CreateButtonWithText::ChooseEmptyTile(Object* game, PrefabComponents* prefabText) {
  auto& row = buttonEmptyLetters->ListEmpty;
  for (size_t i = 0; i < row.size(); ++i) {
    Object* slotObj = row[i].Get();
    auto* slot = slotObj ? slotObj->GetComponent<ButtonEmptyPrefab>() : nullptr;
    if (!slot || slot->cliclLet) continue;
    PlaceInto(game, prefabText, slotObj, slot);
    prefabText->emptyIndex = static_cast<int>(i);
    return true;
  }
  return false;
}

// Places a revealed letter in its own slot or not at all; it does not look for another one. An
// index outside the row, a space or an occupied slot gives false, and Click then undoes its count.
bool CreateButtonWithText::ChooseEmptyTile(Object* game, PrefabComponents* prefabText, int index) {
  auto& row = buttonEmptyLetters->ListEmpty;
  if (index < 0 || static_cast<size_t>(index) >= row.size()) return false;
  Object* slotObj = row[static_cast<size_t>(index)].Get();
  auto* slot = slotObj ? slotObj->GetComponent<ButtonEmptyPrefab>() : nullptr;
  if (!slot || slot->cliclLet) return false;
  PlaceInto(game, prefabText, slotObj, slot);
  prefabText->emptyIndex = index;
  // The changed colours and the lock mark belong to this overload alone, so letters the player
  // places keep their usual look.
  if (prefabText->textDown) prefabText->textDown->color = engine::Color::Bytes(77, 77, 77);
  if (slot->word) slot->word->color = engine::Color::Bytes(115, 42, 0);
  if (slot->lockMark) slot->lockMark->SetActive(true);
  return true;
}

