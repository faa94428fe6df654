#pragma once

#include <string>
#include <vector>

#include "engine/skeleton/skeleton_event.hpp"

namespace engine {

enum class CurveType : unsigned char { Linear, Stepped, Bezier };

// Keys of one to four pose channels. A key's curve shapes the way to the next key.
struct CurveTimeline {
    enum class Mode : unsigned char {
        Add,       // setup value + key (rotation, translation, shear)
        Multiply,  // setup value x key (scale)
        Absolute   // the key itself (colours, mixes, path values)
    };
    int channels = 1;
    int props[4] = {0, 0, 0, 0};  // pose channel of each key channel
    Mode mode = Mode::Absolute;
    std::vector<float> times;
    std::vector<float> values;  // times.size() x channels
    std::vector<CurveType> curves;
    std::vector<int> bezierStart;  // per key: start in `bezier`, -1 when not a Bezier curve
    std::vector<float> bezier;     // sampled curves: x, y pairs

    // Adds the samples of a Bezier curve from key `key` to the next one ((0,0) to (1,1)).
    void SetBezier(int key, float cx1, float cy1, float cx2, float cy2);
    // The key values at `time`, one per channel.
    void Evaluate(float time, float* out) const;
};

// Switches a slot's attachment; an empty name removes it.
struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;
};

struct IkBendTimeline {
    int constraint = 0;
    std::vector<float> times;
    std::vector<bool> bendPositive;
};

struct EventKey {
    float time = 0;
    SkeletonEvent event;
};

// A named animation of a skeleton's data: timelines for bones, slots and constraints, and
// events at their times (sorted).
class SkeletalAnimation {
  public:
    std::string name;
    float duration = 0;  // seconds
    std::vector<CurveTimeline> curves;
    std::vector<AttachmentTimeline> attachments;
    std::vector<IkBendTimeline> ikBends;
    std::vector<EventKey> events;

    bool IsEmpty() const {
        return curves.empty() && attachments.empty() && ikBends.empty() && events.empty();
    }
};

// The index of the last key at or before `time`, or -1 before the first.
int KeyIndexAt(const std::vector<float>& times, float time);

}  // namespace engine
