// The coin counter's motion: the counter on the top bar's coin box and the layer its coins fly in.
#include "scenes/CoinBuilder.h"

#include "board/CoinCounter.h"
#include "board/MainLogic.h"

namespace scenes {

using engine::Object;

CoinCounter* BuildCoinCounter(Object& root, const scenekit::GameAssets& assets, MainLogic* mainLogic, Object* paidFrom) {
  Object* box = mainLogic->coinsText->GameObject()->Parent();
  auto* counter = box->AddComponent<CoinCounter>();
  counter->label = mainLogic->coinsText;
  counter->landing = box->FindPath("CoinIcon");
  counter->coinPicture = assets.Picture("coin");
  box->AddComponent<engine::AudioSource>()->clip = assets.Sound("coin");
  // Nothing on it takes a tap: the coins pass over the dialogs without blocking them.
  counter->flightLayer = root.AddChild("CoinFlight", engine::RectTransform::Fill());
  mainLogic->coinCounter = engine::Ref<CoinCounter>(counter);
  mainLogic->paidFrom = paidFrom;
  return counter;
}

}  // namespace scenes
