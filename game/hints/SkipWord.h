// Skip: leaves the current word unsolved and opens the next unsolved word, in index order.
#pragma once

#include <optional>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class CreateButtonWithText;
class CreateButtonEmptyLetters;
class CreateButtonWithImage;

class SkipWord : public engine::Component {
 public:
  int doInt = 0;
  int skipInt = 0;
  bool clickYes = false;
  // The skip control: it shakes when there is no other word to skip to.
  engine::Ref<engine::Object> skipButton;
  static constexpr const char* kShakeClip = "SkipButton_shake";

  void Skip();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Shake();

  std::optional<SaveValue> saves;
  CreateButtonWithText* buttonWithText = nullptr;
  CreateButtonEmptyLetters* buttonEmptyLetters = nullptr;
  CreateButtonWithImage* buttonWithImage = nullptr;
};

