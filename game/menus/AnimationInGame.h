// An animation-event operation: hides its own object (the end of a closing clip).
#pragma once

#include <engine/Engine.h>

class AnimationInGame : public engine::Component {
 public:
  void HideObject() { GameObject()->SetActive(false); }
};
