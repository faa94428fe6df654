#pragma once

#include <string>

#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

// A named event that an animation fires at its time, with the values of its key (or the
// event's defaults).
struct SkeletonEvent {
    const EventData* data = nullptr;
    float time = 0;  // seconds into the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;

    const std::string& Name() const { return data->name; }
};

}  // namespace engine
