// Seedable uniform integers.
#include "engine/Random.h"

namespace engine {

// The standard's distributions may map a generator's output differently in
// each library (libstdc++ and libc++ do), so the same seed would deal other
// letters in a browser than on the desktop. This mapping is the game's own:
// the 64-bit output modulo the range's size, after rejecting the few lowest
// outputs that would make the smaller values more likely.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t size = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // 2^64 mod size: below it, the outputs do not cover every value equally often.
  const uint64_t reject = (0 - size) % size;
  uint64_t x = gen();
  while (x < reject) x = gen();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(x % size));
}

}  // namespace engine
