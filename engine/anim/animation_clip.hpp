#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/value.hpp"

namespace engine {

enum class ClipInterpolation : unsigned char { Linear, Constant, Bezier };

// Keys of one animated property of an object under the animator (docs/clip-format.md). Numeric
// curves have one to four channels (a float, a vector, a colour); other values (bools, sprite
// paths, ...) are discrete and set when their key is reached.
struct ClipCurve {
    std::string path;       // child path from the animator's object, "" for the object itself
    std::string component;  // registered class name; "" for the object's transform or active flag
    std::string property;   // "localPosition", "color", "color.a", "active", "enabled", ...
    int channels = 1;
    bool discrete = false;
    std::vector<float> times;
    std::vector<float> values;  // times.size() x channels
    std::vector<ClipInterpolation> interpolation;
    std::vector<float> bezier;  // four control values per key (unused unless Bezier)
    std::vector<nlohmann::json> discreteValues;

    // The values at `time` (numeric curves).
    void Evaluate(float time, float* out) const;
    // The key index at `time`, -1 before the first key.
    int KeyAt(float time) const;
};

// A call of a named method on the animator's object at a clip time, with an optional argument.
struct ClipEvent {
    float time = 0;
    std::string function;
    Value argument;  // none, int, float or string
};

class AnimationClip {
  public:
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<ClipCurve> curves;
    std::vector<ClipEvent> events;  // sorted by time
};

}  // namespace engine
