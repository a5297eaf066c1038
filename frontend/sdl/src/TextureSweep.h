// Frees the textures of a cache that were not drawn for a while, and names
// textures' pixels.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace frontend {

// A number for a new texture's pixels, never handed out twice in the process:
// the text and picture caches draw from the one count, so two draw commands
// with equal serials show equal pixels whichever cache made them.
inline std::uint64_t NewTextureSerial() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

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
