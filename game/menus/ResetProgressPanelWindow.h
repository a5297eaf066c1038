// The progress-reset dialog of the home screen: starts the current language over from its first level.
#pragma once

#include <cstdint>
#include <optional>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class ResetProgressPanelWindow : public engine::Component {
 public:
  engine::Ref<engine::Object> ResetProgressPanel;  // the dialog itself
  engine::Ref<engine::Object> ResetButton;         // the home screen's reset button
  engine::Ref<engine::Text> progressText;          // the home screen's progress line
  engine::Ref<engine::Text> topText;
  engine::Ref<engine::Text> okText;
  engine::Ref<engine::Text> messageText;
  int32_t numberLevel = 0;  // the number of levels

  // Zeroes the current language's completed levels and its level in progress;
  // coins, settings and the other languages stay. The dialog stays open.
  void ClearAllProgress();
  void Close();
  void CloseWithAnim();
  void SoundPlay();

 protected:
  // The dialog is built inactive, so this runs when it is first shown.
  void Awake() override;

 private:
  std::optional<SaveValue> saves;
};
