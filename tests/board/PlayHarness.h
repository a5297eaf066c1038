// Headless play-scene harness: opens the real play scene on fixture content and plays it through taps.
#pragma once

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "board/ButtonEmptyPrefab.h"
#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "board/MainLogic.h"
#include "board/PrefabComponents.h"
#include "progress/SaveValue.h"
#include "scenes/PlayScene.h"
#include "scenes/Scenes.h"
#include "state/Translation.h"

class PlayHarness : public testing_support::EngineFixture {
 protected:
  PlayHarness();
  ~PlayHarness() override;

  // Writes a fresh save file (optionally changed by `edit`) and opens the play
  // scene on `level` in `language`, then waits for the photo intro to end.
  void Open(int level, int language = 0, const std::function<void(SaveValue&)>& edit = {},
            bool waitForIntro = true);
  void WaitForIntro() { RunSeconds(4); }
  // Saves `solved` as solved words of the open level (whose entries exist) and
  // opens the play scene again; with `waitForIntro` it waits for the intro to end.
  void ReopenWithSolved(const std::vector<int>& solved, bool waitForIntro = true);

  SaveValue Saved();
  MainLogic* Logic();
  CreateButtonWithText* Pool();
  CreateButtonEmptyLetters* Row();

  std::u16string Word() { return Pool()->CurrentWord(); }
  int Current() { return Pool()->saveInt; }
  // The slot texts joined, with "_" for an empty slot.
  std::u16string RowText();
  // A free, visible tile showing `letter`, or null.
  engine::Object* FreeTile(char16_t letter);
  // Taps free tiles spelling `text` (spaces skipped); false when a letter has no free tile.
  bool Spell(std::u16string_view text);
  // Spells the current word and runs a frame so that it is judged.
  void SolveCurrent();
  bool TapPath(const std::string& path) { return Tap(Root()->FindPath(path)); }
  // Taps a dialog button that closes its dialog, and waits for the closing clip.
  bool Dismiss(const std::string& path) {
    bool hit = TapPath(path);
    RunSeconds(0.3);
    return hit;
  }
  bool DialogOpen(const std::string& name);
  // Lets the coin counter finish its motion (coins flying in, or counting down).
  void SettleCounter();
  int Coins() { return Saved().coins; }

  std::vector<engine::Object*> VisibleTiles();
  // The word of the one framed photo (green and ringed); -1 for none, -2 for several.
  int FramedPhoto();
};
