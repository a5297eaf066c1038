// Headless play-scene harness: opens the real play scene on fixture content and plays it through taps.
#include "PlayHarness.h"

#include <algorithm>
#include "photos/CreateButtonWithImage.h"
#include "photos/ImageComponents.h"

#include <engine/Unicode.h>

#include "board/CoinCounter.h"
#include "sound/SoundMain.h"

using engine::Object;

// Seeds the save record and the Translation statics, loads the play scene, then reads or taps live
// objects found by path. Open must come first, since the accessors look PlayController up under
// the current root on each call. Spell picks its tiles through VisibleTiles and FreeTile;
// SolveCurrent adds the frame in which the row is judged. The Translation and SoundMain state is
// static and outlives the engine, so the destructor resets it for the next test.
PlayHarness::PlayHarness() { SoundMain::soundStatus = false; }

PlayHarness::~PlayHarness() {
  // The engine goes before the statics are reset, so the scene is torn down while they still hold
  // the values it ran with.
  eng.reset();
  Translation::languageindex = 0;
  Translation::LevelIndex = 0;
  Translation::lettersinWord = 0;
  SoundMain::soundStatus = false;
}

void PlayHarness::Open(int level, int language, const std::function<void(SaveValue&)>& edit, bool waitForIntro) {
  Translation::languageindex = language;
  Translation::LevelIndex = level;
  SaveValue record(E());
  record.lanindex = language;
  // Levels below `level` count as completed: finishing level 1 moves this entry from 1 to 2.
  record.progress_ended_levels[static_cast<size_t>(language)] = level;
  // The edit runs after the defaults, so it can override them, and before the save, so the scene
  // loads its result.
  if (edit) edit(record);
  record.ValueSave();
  scenes::RegisterScenes(E(), scenekit::GameAssets{std::filesystem::path(PW_ASSETS_DIR)});
  E().scenes.LoadScene(scenes::kPlayScene);
  RunFrames(1);  // the scene is built at the end of this frame and starts in the next
  if (waitForIntro) {
    RunFrames(1);
    WaitForIntro();
  }
}

void PlayHarness::ReopenWithSolved(const std::vector<int>& solved, bool waitForIntro) {
  SaveValue s = Saved();
  // 0 marks a word solved and -1 open.
  for (int k : solved) s.saveInt[Translation::languageindex].Set(k, 0);
  s.ValueSave();
  E().scenes.LoadScene(scenes::kPlayScene);
  RunFrames(1);
  if (waitForIntro) {
    RunFrames(1);
    WaitForIntro();
  }
}

SaveValue PlayHarness::Saved() {
  SaveValue record(E());
  record.LoadSave();
  return record;
}

MainLogic* PlayHarness::Logic() { return Root()->FindPath("PlayController")->GetComponent<MainLogic>(); }
CreateButtonWithText* PlayHarness::Pool() {
  return Root()->FindPath("PlayController")->GetComponent<CreateButtonWithText>();
}
CreateButtonEmptyLetters* PlayHarness::Row() {
  return Root()->FindPath("PlayController")->GetComponent<CreateButtonEmptyLetters>();
}

std::u16string PlayHarness::RowText() {
  std::u16string out;
  for (auto& ref : Row()->ListEmpty) {
    auto* slot = ref->GetComponent<ButtonEmptyPrefab>();
    out += slot->cliclLet ? slot->word->text : u"_";
  }
  return out;
}

std::vector<Object*> PlayHarness::VisibleTiles() {
  std::vector<Object*> out;
  for (Object* t : Pool()->Tiles()) {
    // Hidden extra letters stay in the pool at scale zero, so the scale tells whether a tile can
    // be tapped.
    if (t->LocalScale().x != 0) out.push_back(t);
  }
  return out;
}

Object* PlayHarness::FreeTile(char16_t letter) {
  for (Object* t : VisibleTiles()) {
    auto* pc = t->GetComponent<PrefabComponents>();
    if (!pc->click && pc->textBut->text == std::u16string(1, letter)) return t;
  }
  return nullptr;
}

bool PlayHarness::Spell(std::u16string_view text) {
  RunSeconds(0.3);  // new tiles pop in from scale zero, and a player waits for them
  // Tiles show their letters upper-cased.
  for (char16_t c : engine::ToUpper(text)) {
    if (c == u' ') continue;
    Object* tile = FreeTile(c);
    // Stops at the first letter it can't place; the letters placed before it stay in the row.
    if (!tile || !Tap(tile)) return false;
  }
  return true;
}

void PlayHarness::SolveCurrent() {
  ASSERT_TRUE(Spell(Word())) << "no free tiles for the current word";
  RunFrames(1);
}

bool PlayHarness::DialogOpen(const std::string& name) {
  Object* o = Root()->FindPath(name);
  return o && o->ActiveSelf();
}

int PlayHarness::FramedPhoto() {
  auto* board = Root()->FindPath("PlayController")->GetComponent<CreateButtonWithImage>();
  int found = -1, count = 0;
  for (auto& r : board->imageObj) {
    auto* ic = r->GetComponent<ImageComponents>();
    const bool green = r->GetComponent<engine::Image>()->color == engine::Color::Green();
    const bool ringed = ic->currentRing && ic->currentRing->ActiveSelf();
    if (ic->click || green || ringed) {
      // A photo with only one or two of the three marks also gives -2, so a half-updated frame
      // never passes for a framed photo.
      found = ic->click && green && ringed ? ic->index : -2;
      ++count;
    }
  }
  return count > 1 ? -2 : found;
}

void PlayHarness::SettleCounter() { RunSeconds(std::max(CoinCounter::kSettleSeconds, CoinCounter::kSpendSeconds) + 0.05); }
