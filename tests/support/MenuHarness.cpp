// Headless menu harness: the game's real scenes on the fixture levels, opened from a save file the test writes.
#include "MenuHarness.h"

#include <algorithm>

#include <engine/Unicode.h>

#include "scenes/Scenes.h"
#include "sound/SoundMain.h"
#include "state/Translation.h"

namespace {

// These statics outlive any one engine, so a test would otherwise start with the language, level
// and sound setting the previous one left behind.
void ResetGameState() {
  Translation::languageindex = 0;
  Translation::LevelIndex = 0;
  Translation::lettersinWord = 0;
  SoundMain::soundStatus = false;
}

}  // namespace

MenuHarness::MenuHarness() { ResetGameState(); }

// The engine goes first, so whatever its teardown does to the statics is wiped by the reset after
// it.
MenuHarness::~MenuHarness() {
  eng.reset();
  ResetGameState();
}

void MenuHarness::WriteSave(const std::function<void(SaveValue&)>& edit) {
  SaveValue record(E());
  // Calling an empty std::function throws, and the default argument is one; without an edit the
  // fresh record is saved as it is.
  if (edit) edit(record);
  record.ValueSave();
}

void MenuHarness::Start(int scene) {
  scenes::RegisterScenes(E(), scenekit::GameAssets{std::filesystem::path(PW_ASSETS_DIR)});
  E().scenes.LoadScene(scene);
  RunFrames(2);
}

// The old engine is gone before the new one opens the same data folder, so only what reached the
// disk carries over.
void MenuHarness::Restart() {
  eng.reset();
  ResetGameState();
  eng = std::make_unique<engine::Engine>(
      engine::EngineConfig{dataDir.Path() / "data", testing_support::FixturesDir() / "resources", 12345});
  eng->log.SetCapture(true);
}

SaveValue MenuHarness::Saved() {
  SaveValue record(E());
  record.LoadSave();
  return record;
}

engine::Object* MenuHarness::At(const std::string& path) {
  engine::Object* o = Root()->FindPath(path);
  return o && o->ActiveInHierarchy() ? o : nullptr;
}

// Unlike At, this also finds a label that is inactive; a wrong path and a missing label both give
// the empty string.
std::string MenuHarness::TextAt(const std::string& path) {
  engine::Object* o = Root()->FindPath(path);
  if (!o) return "";
  auto* text = o->GetComponentInChildren<engine::Text>();
  return text ? engine::Utf16ToUtf8(text->text) : "";
}

size_t MenuHarness::Clicks() {
  return static_cast<size_t>(std::count(E().audio.played.begin(), E().audio.played.end(), "click"));
}
