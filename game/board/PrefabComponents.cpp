// A letter tile of the pool.
#include "board/PrefabComponents.h"

namespace game {

void PrefabComponents::Close() {
  if (tileBut) tileBut->SetActive(false);
}

}  // namespace game
