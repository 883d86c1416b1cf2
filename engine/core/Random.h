#pragma once
// Seeded random numbers of one world, with the ranges the game uses, and 2D Perlin noise.

#include <cstdint>
#include <random>

namespace dm {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float Value();

  // Perlin noise in [0, 1] (roughly), smooth in both coordinates; depends only on x and y.
  static float PerlinNoise(float x, float y);

 private:
  std::mt19937_64 engine_;
};

}  // namespace dm
