// The shared click sound and the process-wide copy of the sound switch it obeys.
#include "sound/SoundMain.h"

void SoundMain::Awake() { saves.emplace(GetEngine()); }

void SoundMain::Start() {
  saves->LoadSave();
  soundStatus = saves->sound;
}

void SoundMain::SoundForButton() {
  saves->LoadSave();
  soundStatus = saves->sound;
  if (soundStatus) ClickSound(GetEngine());
}

void SoundMain::ClickSound(engine::Engine& engine) {
  if (!soundStatus) return;
  engine::Object* holder = engine.Find("soundgameobj");
  if (!holder) return;  // a scene without the sound object stays silent
  if (auto* source = holder->GetComponentInChildren<engine::AudioSource>()) source->Play();
}

