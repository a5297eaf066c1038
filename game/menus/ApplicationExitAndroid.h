// The back key: one screen down the scene order, and out of the game from the home screen.
#pragma once

#include <cstdint>

#include <engine/Engine.h>

class ApplicationExitAndroid : public engine::Component {
 public:
  int32_t indexScene = 0;  // the build index of the scene it lives in

  // What the back key does here; the on-screen back control calls it too.
  void Back();

 protected:
  void Start() override;
  void Update() override;
};
