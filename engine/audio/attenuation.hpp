#pragma once

#include <algorithm>

namespace engine {

// Linear roll-off: full gain up to `minDistance`, silence from `maxDistance` on, a straight line
// between (a maximum at or below the minimum gives a step at the minimum).
inline float LinearRolloff(float distance, float minDistance, float maxDistance) {
    if (distance <= minDistance) return 1.0f;
    if (distance >= maxDistance) return 0.0f;
    return (maxDistance - distance) / (maxDistance - minDistance);
}

// The gain a source gives the output: its volume, scaled by the roll-off in the share of its
// spatial blend (0 plain 2D, 1 fully 3D); mute silences it without touching the volume.
inline float SourceGain(float volume, bool mute, float spatialBlend, float rolloff) {
    if (mute) return 0.0f;
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    return std::clamp(volume, 0.0f, 1.0f) * ((1.0f - blend) + blend * rolloff);
}

}  // namespace engine
