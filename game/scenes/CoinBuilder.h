// The coin counter's motion: the counter on the top bar's coin box and the layer its coins fly in.
#pragma once

#include <engine/Engine.h>

#include "scenes/SceneKit.h"

class CoinCounter;
class MainLogic;

namespace scenes {

// Makes the top bar's coin box (the parent of `mainLogic->coinsText`) the
// counter, and adds the layer the coins fly in to `root`, above whatever was
// built before it. A solved word's coins leave from `paidFrom`.
CoinCounter* BuildCoinCounter(engine::Object& root, const scenekit::GameAssets& assets, MainLogic* mainLogic,
                              engine::Object* paidFrom);

}  // namespace scenes
