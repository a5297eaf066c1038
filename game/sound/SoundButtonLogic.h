// The sound toggle button: flips the saved sound switch and shows its state.
#pragma once

#include <array>
#include <optional>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class SoundButtonLogic : public engine::Component {
 public:
  engine::Image* soundbutton = nullptr;
  std::array<engine::PictureRef, 2> soundImage;  // [0] sound on, [1] sound off
  bool active = true;

  void ButtonSounsActive();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Show();
  std::optional<SaveValue> saves;
};

