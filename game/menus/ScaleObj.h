// An animation-event operation: puts its object back to its natural size.
#pragma once

#include <engine/Engine.h>

class ScaleObj : public engine::Component {
 public:
  void ScaleO() { GameObject()->SetLocalScale({1, 1, 1}); }
};
