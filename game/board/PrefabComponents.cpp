// A letter tile of the pool.
#include "board/PrefabComponents.h"

void PrefabComponents::Close() {
  if (tileBut) tileBut->SetActive(false);
}

