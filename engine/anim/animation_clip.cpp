/*
 * Samples numeric clip curves: KeyAt finds the last key at or before a time, and Evaluate holds
 * that key or blends towards the next. The times must be ascending, and Evaluate needs at least
 * one key.
 */
#include "engine/anim/animation_clip.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// y of the cubic Bezier from (0,0) to (1,1) with handles (x1,y1), (x2,y2) at x = p.
float BezierAt(const float* c, float p) {
    // Halves the range of t until x(t) meets p, which needs x to rise with t; 20 steps leave an
    // error of about one millionth.
    float lo = 0, hi = 1, t = p;
    for (int i = 0; i < 20; ++i) {
        t = (lo + hi) / 2;
        float u = 1 - t;
        float x = 3 * u * u * t * c[0] + 3 * u * t * t * c[2] + t * t * t;
        if (x < p) {
            lo = t;
        } else {
            hi = t;
        }
    }
    float u = 1 - t;
    return 3 * u * u * t * c[1] + 3 * u * t * t * c[3] + t * t * t;
}
}  // namespace

int ClipCurve::KeyAt(float time) const {
    // A time exactly on a key belongs to that key: with keys at 0, 1 and 2, time 1 gives index 1.
    auto it = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(it - times.begin()) - 1;
}

void ClipCurve::Evaluate(float time, float* out) const {
    int n = static_cast<int>(times.size());
    int k = std::max(0, KeyAt(time));
    const float* a = &values[static_cast<std::size_t>(k * channels)];
    auto kk = static_cast<std::size_t>(k);
    // Before the first key and from the last one on, the key's value is held, which also keeps the
    // read of key k + 1 in range.
    if (k >= n - 1 || interpolation[kk] == ClipInterpolation::Constant || time <= times[kk]) {
        for (int c = 0; c < channels; ++c) out[c] = a[c];
        return;
    }
    const float* b = a + channels;
    float p = (time - times[kk]) / (times[kk + 1] - times[kk]);
    // The easing bends only the fraction; the channels are still blended in a straight line and
    // share one easing.
    if (interpolation[kk] == ClipInterpolation::Bezier) p = BezierAt(&bezier[kk * 4], p);
    for (int c = 0; c < channels; ++c) out[c] = a[c] + (b[c] - a[c]) * p;
}

}  // namespace engine
