#include "engine/core/random.hpp"

#include <algorithm>
#include <random>

namespace engine {
namespace {

std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// [-1, 1] from one draw.
float Signed() {
    return Random::Value() * 2.0f - 1.0f;
}

}  // namespace

void Random::Seed(std::uint32_t seed) {
    Engine().seed(seed);
}

float Random::Value() {
    constexpr double kMax = 4294967295.0;  // the largest mt19937 output
    return static_cast<float>(static_cast<double>(Engine()()) / kMax);
}

float Random::Range(float min, float max) {
    double t = static_cast<double>(Value());
    auto value = static_cast<float>(min + (static_cast<double>(max) - min) * t);
    // Rounding must not step outside the range.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - static_cast<std::int64_t>(min));
    // Reject the top draws that would make the lower values more likely.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % span;
    std::uint64_t draw;
    do {
        draw = Engine()();
    } while (draw >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(draw % span));
}

Vector3 Random::InsideUnitSphere() {
    while (true) {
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
