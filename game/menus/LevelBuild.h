// The level select: one cell per level in order; only the level in progress opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <engine/Engine.h>
#include <engine/ScrollView.h>

#include "progress/SaveValue.h"

class LevelBuild : public engine::Component {
 public:
  engine::Object* Tlevel = nullptr;  // the cells' grid
  engine::Template PrLevel;          // the cell template
  engine::Text* chooseLevel = nullptr;
  int32_t colLevel = 0;  // the number of levels
  int32_t colIndex = 0;  // the next cell colour in Translation::levelCol
  // The grid's scrolling, which opens with the level in progress in view.
  engine::Ref<engine::ScrollView> scroll;

  // Adds the cell of level `ind` (from 0) with its label and thumbnail.
  void CreateLevelClone(int32_t ind, const std::u16string& leveltext, const engine::PictureRef& fullImage);

 protected:
  void Awake() override;
  // Builds the screen; it is rebuilt each time the scene opens.
  void Start() override;

 private:
  void OpenLevel(int32_t level);

  std::optional<SaveValue> saves;
};
