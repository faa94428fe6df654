/*
 * Produces random numbers from two independent mt19937 engines, one for the game and one for
 * cosmetic draws. ValueOf and RangeOf map the raw output of whichever engine they are given, and
 * the public methods choose the engine. The shape samplers draw through Value, so they advance the
 * game's sequence.
 */
#include "engine/core/random.hpp"

#include <algorithm>
#include <random>

namespace engine {
namespace {

std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

std::mt19937& Cosmetic() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

float ValueOf(std::mt19937& engine) {
    constexpr double kMax = 4294967295.0;  // the largest mt19937 output
    return static_cast<float>(static_cast<double>(engine()) / kMax);
}

float RangeOf(std::mt19937& engine, float min, float max) {
    // Working in double keeps max - min from overflowing for very wide float ranges.
    double t = static_cast<double>(ValueOf(engine));
    auto value = static_cast<float>(min + (static_cast<double>(max) - min) * t);
    // Rounding must not step outside the range.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int RangeOf(std::mt19937& engine, int min, int max) {
    // Also keeps span above zero for the modulo below.
    if (max <= min) return min;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    // Reject the top draws that would make the lower values more likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % span;
    // With span 3, 2^32 leaves a remainder of 1, so only the draw 4294967295 is rejected.
    std::uint64_t draw;
    do {
        draw = engine();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(draw % span));
}

// [-1, 1] from one draw.
float Signed() {
    return Random::Value() * 2.0f - 1.0f;
}

}  // namespace

void Random::Seed(std::uint32_t seed) {
    Engine().seed(seed);
    // The XOR gives the second engine a different seed, so the two streams do not run in step.
    Cosmetic().seed(seed ^ 0x9e3779b9u);
}

float Random::Value() {
    return ValueOf(Engine());
}

float Random::Range(float min, float max) {
    return RangeOf(Engine(), min, max);
}

int Random::Range(int min, int max) {
    return RangeOf(Engine(), min, max);
}

float Random::CosmeticRange(float min, float max) {
    return RangeOf(Cosmetic(), min, max);
}

int Random::CosmeticRange(int min, int max) {
    return RangeOf(Cosmetic(), min, max);
}

Vector3 Random::InsideUnitSphere() {
    while (true) {
        // Separate declarators are evaluated left to right, which fixes the draw order for a seed.
        // Points outside the sphere are redrawn, so the number of draws per call varies.
        float x = Signed(), y = Signed(), z = Signed();
        if (x * x + y * y + z * z <= 1.0f) return {x, y, z};
    }
}

Vector2 Random::InsideUnitCircle() {
    while (true) {
        float x = Signed(), y = Signed();
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

}  // namespace engine
