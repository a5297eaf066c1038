// Seedable uniform integers in a half-open range.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) : gen(seed) {}
  void Seed(uint64_t seed) { gen.seed(seed); }
  // Uniform in [min, max); an empty range gives `min`.
  int Range(int min, int max);

 private:
  std::mt19937_64 gen;
};

}  // namespace engine
