// One photo cell of the photo board: its photo, its solved mark and the word it stands for.
#pragma once

#include <vector>

#include <engine/Engine.h>

class ImageComponents : public engine::Component {
 public:
  engine::Object* imageObject = nullptr;  // holds the clips "ImageObject_start" and "ImageObject_imsolved"
  engine::Image* image = nullptr;         // the photo; its object carries the cell's button
  engine::Image* imSolved = nullptr;      // the solved mark, inactive until the word is solved
  // The picture's outline, drawn under it with its picture: hidden until the
  // photo shows, then in `outlineColor`; `outlineObject` holds their "ImageObject_start".
  std::vector<engine::Image*> outline;
  engine::Color outlineColor;
  engine::Object* outlineObject = nullptr;
  // The thick ring around the current cell: the frame's colour alone would not tell it apart.
  engine::Object* currentRing = nullptr;
  int index = -1;
  bool click = false;  // the current (highlighted) cell
};

