#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.hpp"

namespace engine {

// A named state of an animator controller: a clip played at a speed, looping or holding its
// last frame.
struct AnimatorStateData {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // null: a state that animates nothing
    float speed = 1;
    bool loop = false;
};

// Leaves `from` (or any state, when empty) for `to` when its trigger is set, or when the clip
// of `from` has played to its end.
struct AnimatorTransition {
    std::string from;  // empty: any state
    std::string to;
    std::string trigger;
    bool atEnd = false;
};

class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorStateData> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;

    const AnimatorStateData* FindState(std::string_view stateName) const;
    const AnimatorStateData* DefaultState() const;
};

}  // namespace engine
