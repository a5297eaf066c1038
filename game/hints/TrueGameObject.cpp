// Shows or hides one object from a button; showing can play the hint panel's opening clip.
#include "hints/TrueGameObject.h"

void TrueGameObject::SetActiveObject(bool active) {
  if (!game) return;
  game->SetActive(active);
  if (auto* anim = game->GetComponentInChildren<engine::Animation>()) anim->Play("HintPanel_start");
}

void TrueGameObject::ActiveObject(bool active) {
  if (game) game->SetActive(active);
}
