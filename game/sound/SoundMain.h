// The shared click sound and the process-wide copy of the sound switch it obeys.
#pragma once

#include <optional>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class SoundMain : public engine::Component {
 public:
  // The cached switch the shared click sound obeys; refreshed when a scene
  // holding a SoundMain opens and by SoundForButton, at no other time.
  static inline bool soundStatus = false;

  // For buttons: refresh the switch from the save file, then click.
  void SoundForButton();
  // Plays the first audio source on the object named "soundgameobj" (or below
  // it) when the cached switch is on.
  static void ClickSound(engine::Engine& engine);

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::optional<SaveValue> saves;
};

