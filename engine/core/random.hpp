#pragma once

#include <cstdint>

#include "engine/core/math.hpp"

namespace engine {

// The game's one random source (a Mersenne Twister, std::mt19937). Without a call to Seed it
// starts from a seed taken from the system. Outputs are mapped to ranges here rather than by
// the standard distributions, so a seed gives the same values with every standard library.
// Main thread only.
//
// Draws for what is only heard (a clip's variant, its pitch) come from a second stream of their
// own, so that adding or removing a sound never moves the game's sequence; Seed seeds both, so
// seeded runs still repeat.
class Random {
  public:
    static void Seed(std::uint32_t seed);

    // A value in [0, 1], both ends included.
    static float Value();
    // A value in [min, max], both ends included.
    static float Range(float min, float max);
    // An integer in [min, max): Range(1, 3) gives 1 or 2. Gives min when max <= min.
    static int Range(int min, int max);
    // A point inside or on the sphere of radius 1 around the origin.
    static Vector3 InsideUnitSphere();
    // A point inside or on the circle of radius 1 around the origin.
    static Vector2 InsideUnitCircle();

    // Range(min, max) of the second stream.
    static float CosmeticRange(float min, float max);
    static int CosmeticRange(int min, int max);
};

}  // namespace engine
