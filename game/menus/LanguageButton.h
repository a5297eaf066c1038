// The language menu: passes a stored language on to the home screen, or offers one button per language.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <engine/Engine.h>

#include "progress/SaveValue.h"

class LanguageButton : public engine::Component {
 public:
  engine::Ref<engine::Object> langTransform;  // the buttons' container
  engine::Template langPrefab;                // a label, an image and a button
  std::vector<engine::Color> col;             // button colours, used in turn
  int32_t indexcolor = 0;                     // the next colour in `col`

  // Adds one language button: `lantext` on its label, `col` on its image,
  // and a tap that chooses language `index`.
  void InstantiateLanguage(const std::u16string& lantext, int32_t index, engine::Color col);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Choose(int32_t index);

  std::optional<SaveValue> saves;
};
