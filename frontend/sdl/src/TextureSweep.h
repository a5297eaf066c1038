// Frees the textures of a cache that were not drawn for a while.
#pragma once

#include <SDL.h>

namespace frontend {

// `entries` maps keys to values with `texture` and `lastUsedFrame`.
template <class Map>
void SweepUnusedTextures(Map& entries, long long frame, long long keepFrames) {
  for (auto it = entries.begin(); it != entries.end();) {
    if (frame - it->second.lastUsedFrame > keepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace frontend
