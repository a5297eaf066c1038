// The sound toggle button: flips the saved sound switch and shows its state.
#include "sound/SoundButtonLogic.h"

void SoundButtonLogic::Awake() { saves.emplace(GetEngine()); }

void SoundButtonLogic::Show() {
  if (soundbutton) soundbutton->picture = soundImage[active ? 0 : 1];
}

void SoundButtonLogic::Start() {
  ExpectWired("SoundButtonLogic", {ENGINE_WIRED(soundbutton)});
  saves->LoadSave();
  active = saves->sound;
  Show();
}

void SoundButtonLogic::ButtonSounsActive() {
  saves->LoadSave();
  active = !active;
  Show();
  saves->sound = active;
  saves->ValueSave();
}

