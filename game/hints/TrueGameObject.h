// Shows or hides one object from a button; showing can play the hint panel's opening clip.
#pragma once

#include <engine/Engine.h>

class TrueGameObject : public engine::Component {
 public:
  engine::Object* game = nullptr;

  // Shows or hides `game`, then plays "HintPanel_start" on the first animation on it or below it.
  void SetActiveObject(bool active);
  void ActiveObject(bool active);

 protected:
  void Start() override { ExpectWired("TrueGameObject", {ENGINE_WIRED(game)}); }
};
