/*
 * Finds states by scanning for an exact name; a default name that matches no state falls back to
 * the first state, if any.
 */
#include "engine/anim/animator_controller.hpp"

namespace engine {

const AnimatorStateData* AnimatorController::FindState(std::string_view stateName) const {
    for (auto& s : states) {
        if (s.name == stateName) return &s;
    }
    return nullptr;
}

const AnimatorStateData* AnimatorController::DefaultState() const {
    if (const AnimatorStateData* s = FindState(defaultState)) return s;
    return states.empty() ? nullptr : &states.front();
}

}  // namespace engine
