// Headless menu harness: the game's real scenes on the fixture levels, opened from a save file the test writes.
#pragma once

#include <functional>
#include <string>

#include <engine/Unicode.h>

#include "EngineFixture.h"
#include "progress/SaveValue.h"

class MenuHarness : public testing_support::EngineFixture {
 protected:
  MenuHarness();
  ~MenuHarness() override;

  // Writes a save file: a fresh record changed by `edit`.
  void WriteSave(const std::function<void(SaveValue&)>& edit = {});
  // Registers the real scenes and opens `scene`; after it, the scene has
  // started (and any scene it passed on to at once has been built).
  void Start(int scene);
  // Runs frames until the scene open now has started (the one after a load).
  void Settle() { RunFrames(2); }
  // A new process on the same data folder: a fresh engine and fresh game state.
  void Restart();

  SaveValue Saved();
  int Scene() { return E().scenes.ActiveSceneIndex(); }
  // The active object at a path of the open scene, or null.
  engine::Object* At(const std::string& path);
  // The text of the label at (or first under) `path`, as UTF-8; empty when none.
  std::string TextAt(const std::string& path);
  bool TapPath(const std::string& path) { return Tap(At(path)); }
  // How often the click sound was played.
  size_t Clicks();
};
