/*
 * Finds the key that holds at a given time and blends key values along the curve to the next one.
 * SetBezier samples a curve once into a flat list, and Evaluate later reads its progress from
 * those samples instead of solving the cubic. Times must be in ascending order, because the key is
 * found by binary search.
 */
#include "engine/skeleton/skeletal_animation.hpp"

#include <algorithm>

namespace engine {

namespace {
constexpr int kBezierSamples = 10;
}

int KeyIndexAt(const std::vector<float>& times, float time) {
    // With times 0, 1, 2 a time of 1 gives index 1 and a time of -1 gives -1. Of several keys at
    // the same time the last one wins.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

void CurveTimeline::SetBezier(int key, float cx1, float cy1, float cx2, float cy2) {
    // The entry for this key must already exist. The samples are appended, so setting a key again
    // leaves its old ones in the list.
    bezierStart[static_cast<std::size_t>(key)] = static_cast<int>(bezier.size());
    for (int i = 1; i <= kBezierSamples; ++i) {
        float t = static_cast<float>(i) / kBezierSamples, u = 1 - t;
        float x = 3 * u * u * t * cx1 + 3 * u * t * t * cx2 + t * t * t;
        float y = 3 * u * u * t * cy1 + 3 * u * t * t * cy2 + t * t * t;
        bezier.push_back(x);
        bezier.push_back(y);
    }
}

void CurveTimeline::Evaluate(float time, float* out) const {
    int n = static_cast<int>(times.size());
    int k = KeyIndexAt(times, time);
    if (k < 0) k = 0;
    const float* a = &values[static_cast<std::size_t>(k * channels)];
    // Here the key's own values hold: after the last key, on a stepped key, exactly on a key, or
    // before the first one, where k was raised to 0.
    if (k >= n - 1 || curves[static_cast<std::size_t>(k)] == CurveType::Stepped ||
        time <= times[static_cast<std::size_t>(k)]) {
        for (int c = 0; c < channels; ++c) out[c] = a[c];
        return;
    }
    const float* b = a + channels;
    float t0 = times[static_cast<std::size_t>(k)], t1 = times[static_cast<std::size_t>(k + 1)];
    // The next key is later than time, so the divisor is above zero.
    float p = (time - t0) / (t1 - t0);
    if (curves[static_cast<std::size_t>(k)] == CurveType::Bezier) {
        // Piecewise-linear through the sampled curve: find x = p, read y.
        const float* s =
            &bezier[static_cast<std::size_t>(bezierStart[static_cast<std::size_t>(k)])];
        float px = 0, py = 0;
        for (int i = 0; i < kBezierSamples; ++i) {
            float x = s[2 * i], y = s[2 * i + 1];
            if (x >= p) {
                // Interpolates between the sample before and this one, starting from (0, 0).
                // Samples with the same x would divide by zero, so y is taken directly.
                p = x > px ? py + (y - py) * (p - px) / (x - px) : y;
                break;
            }
            px = x;
            py = y;
            // Rounding can leave the last x just below p; the curve's end value is used then.
            if (i == kBezierSamples - 1) p = y;
        }
    }
    for (int c = 0; c < channels; ++c) out[c] = a[c] + (b[c] - a[c]) * p;
}

}  // namespace engine
