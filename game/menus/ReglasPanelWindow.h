// The rules dialog, shown when the first level opens.
#pragma once

#include <optional>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

// Holds pointers to the dialog's root and captions, each of which may stay null, and the save
// record that SoundPlay reads for the sound setting.
class ReglasPanelWindow : public engine::Component {
 public:
  engine::Object* ReglasPanel = nullptr;
  engine::Text* okTet = nullptr;
  engine::Text* PanelText = nullptr;
  engine::Text* ReglationText = nullptr;

  void CloseWithAnim();
  void Close();
  void SoundPlay();

 protected:
  void Awake() override;

 private:
  std::optional<SaveValue> saves;
};

