// The rate dialog: offers the game's store page once a level is complete.
#pragma once

#include <optional>
#include <string>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class RatePanelWindow : public engine::Component {
 public:
  engine::Object* RatePanel = nullptr;
  engine::Text* panelText = nullptr;
  engine::Text* rateText = nullptr;
  engine::Text* laterText = nullptr;
  engine::Text* fullText = nullptr;
  std::string gpURL;  // the game's id in the app store

  // Opens the store's details page of the game and remembers that the player did.
  void OpenUrl();
  void CloseWithAnim();
  void Close();
  void SoundPlay();

 protected:
  void Awake() override;

 private:
  std::optional<SaveValue> saves;
};

