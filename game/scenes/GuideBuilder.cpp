// The guide of the first word: the pointing hand above the board, below what covers it.
#include "scenes/GuideBuilder.h"

#include "board/CreateButtonEmptyLetters.h"
#include "board/CreateButtonWithText.h"
#include "board/FirstWordGuide.h"
#include "board/MainLogic.h"

namespace scenes {

using engine::Object;
using engine::RectTransform;
using engine::TrackProperty;
using namespace scenekit;

FirstWordGuide* BuildFirstWordGuide(Object& root, const GameAssets& assets, MainLogic* mainLogic,
                                    CreateButtonWithText* tiles, CreateButtonEmptyLetters* row) {
  // A layer over the whole canvas with nothing to hit: the hand is placed in canvas coordinates.
  Object* layer = root.AddChild("Guide", RectTransform::Fill());
  auto* guide = layer->AddComponent<FirstWordGuide>();
  RectTransform at = RectTransform::At({0, 0}, {0, 0}, kGuideHand);
  at.pivot = {0, 0};
  Object* hand = Icon(layer, "Hand", at, assets.Picture("hand"));
  // A press: the hand comes up (or down) to the target and taps it twice, then rests.
  auto* anim = hand->AddComponent<engine::Animation>();
  anim->AddClip(Clip(FirstWordGuide::kPointClip,
                     {{"", TrackProperty::OffsetY, {{0, 60}, {0.3f, 0}, {0.45f, 18}, {0.6f, 0}, {0.75f, 18}, {0.9f, 0}}}}));
  anim->AddClip(Clip(FirstWordGuide::kPointDownClip,
                     {{"", TrackProperty::OffsetY, {{0, -60}, {0.3f, 0}, {0.45f, -18}, {0.6f, 0}, {0.75f, -18}, {0.9f, 0}}}}));
  guide->handSize = kGuideHand;
  guide->up.picture = assets.Picture("hand");
  guide->down.picture = assets.Picture("hand_down");
  hand->SetActive(false);
  guide->hand = hand;
  guide->mainLogic = engine::Ref<MainLogic>(mainLogic);
  guide->tiles = engine::Ref<CreateButtonWithText>(tiles);
  guide->row = engine::Ref<CreateButtonEmptyLetters>(row);
  return guide;
}

}  // namespace scenes
