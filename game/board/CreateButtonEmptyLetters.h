// The answer row: one slot per character of the current word, with the word's saved hints restored.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class CreateButtonWithText;
class MainLogic;
class ButtonEmptyPrefab;

class CreateButtonEmptyLetters : public engine::Component {
 public:
  std::optional<SaveValue> saves;
  CreateButtonWithText* buttonWithText = nullptr;
  MainLogic* mainLogic = nullptr;
  engine::Object* trEmpty = nullptr;  // the row container (grid layout)
  engine::Template prEmpty;           // the slot template
  std::vector<engine::Ref<engine::Object>> ListEmpty;

  void CreatorEmpty(int index);
  void CreatButtonEmpty(int index, int textsize, char16_t ep);
  void LoadHintBH(int index);
  void LoadHintSH(int index);
  // Empties ListEmpty and destroys every child of trEmpty.
  void ClearSlots();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void TapSlot(ButtonEmptyPrefab* slot);
};

