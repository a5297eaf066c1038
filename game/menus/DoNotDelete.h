// Keeps its object, with its whole tree, across scene loads once it starts.
#pragma once

#include <engine/Engine.h>

// It does not look for an earlier copy: a scene that holds one makes another
// kept copy each time it opens, so a scene builds it only when none is kept.
class DoNotDelete : public engine::Component {
 protected:
  void Start() override { GetEngine().scenes.KeepAcrossScenes(GameObject()); }
};
