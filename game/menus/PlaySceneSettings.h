// The home screen: captions, the progress line, the developer-page link and the reset offer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class PlaySceneSettings : public engine::Component {
 public:
  engine::Ref<engine::Object> ResetProgressPanel;  // inactive until shown
  engine::Ref<engine::Object> ResetButton;         // shown once every level is completed
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::Text> playText;
  engine::Ref<engine::Text> resetText;
  engine::Ref<engine::Text> ourGameText;
  int32_t indexLevel = 0;  // the number of levels

  void ShowResetPanelWindow();
  void OpenUrlAllOurGame();

  // "LEVEL 3 of 60" in the current language.
  static std::u16string ProgressLine(int32_t completed, int32_t levels);
  // The slot of the current language in the record's per-language arrays;
  // English when no language is active, so that nothing indexes out of bounds.
  static size_t LanguageSlot();

 protected:
  void Awake() override;
  void Start() override;

 private:
  std::optional<SaveValue> saves;
};
