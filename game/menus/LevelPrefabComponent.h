// A level cell of the level select: its thumbnail, marks, label and progress slider.
#pragma once

#include <vector>

#include <engine/Engine.h>

class LevelPrefabComponent : public engine::Component {
 public:
  engine::Image* fullImage = nullptr;  // the level's first photo
  std::vector<engine::Image*> outline;  // drawn under it with its picture
  engine::Image* check = nullptr;      // shown on a completed level
  engine::Image* lockIm = nullptr;     // shown on a level not yet reached
  engine::Text* levelText = nullptr;
  engine::Slider* slider = nullptr;  // words solved in the level
  engine::Image* sliderFill = nullptr;
  // Covers a cell that does not open (locked or completed) and answers a tap
  // with a click and the cell's "LevelCell_shake" clip, so the tap is not lost.
  engine::Button* nudge = nullptr;
};
