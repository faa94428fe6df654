/*
 * Maps the unwrapped track time into the animation: loops wrap, others stop at the duration, and a
 * loop without length stays at 0.
 */
#include "engine/skeleton/track_entry.hpp"

#include <cmath>

namespace engine {

float TrackEntry::AnimationTime() const {
    float d = animation_->duration;
    if (loop_) return d > 0 ? std::fmod(trackTime_, d) : 0.0f;
    return std::min(trackTime_, d);
}

}  // namespace engine
