// Seedable uniform integers.
#include "engine/Random.h"

namespace engine {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> dist(min, max - 1);
  return dist(gen);
}

}  // namespace engine
