// A scene-switching button: opens a scene, or forgets the language and opens the language menu.
#pragma once

#include <cstdint>
#include <optional>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class ChooseScene : public engine::Component {
 public:
  int32_t sceneindex = 0;  // the build index the button opens

  void OpenScene();
  // Stores "no language chosen" so that every later start asks again, then opens `sceneindex`.
  void OpenLangScene();

 protected:
  void Awake() override;

 private:
  std::optional<SaveValue> saves;
};
