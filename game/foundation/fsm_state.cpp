/*
 * Keeps a state's table of accepted transitions and the state each one leads to. AddTransition
 * refuses null identifiers and duplicates, which lets GetOutputState use NullStateID to mean "not
 * accepted" without ambiguity.
 */
#include "game/foundation/fsm_state.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace game {

void FSMState::AddTransition(Transition trans, StateID id) {
    if (trans == Transition::NullTransition) {
        engine::Log::Error("FSMState ERROR: NullTransition is not allowed for a real transition");
        return;
    }
    if (id == StateID::NullStateID) {
        engine::Log::Error("FSMState ERROR: NullStateID is not allowed for a real ID");
        return;
    }
    // If SawPlayer already leads to ChasingPlayer, adding SawPlayer with Idle is logged and
    // ChasingPlayer stays. To redirect a transition, delete it first.
    if (GetOutputState(trans) != StateID::NullStateID) {
        engine::Log::Error("FSMState ERROR: State " + ToString(stateID) +
                           " already has transition " + ToString(trans) +
                           "Impossible to assign to another state");
        return;
    }
    map.emplace_back(trans, id);
}

void FSMState::DeleteTransition(Transition trans) {
    if (trans == Transition::NullTransition) {
        engine::Log::Error("FSMState ERROR: NullTransition is not allowed");
        return;
    }
    auto it =
        std::find_if(map.begin(), map.end(), [trans](const auto& p) { return p.first == trans; });
    if (it != map.end()) {
        // AddTransition allows one entry per transition, so removing the first match removes it
        // entirely.
        map.erase(it);
        return;
    }
    engine::Log::Error("FSMState ERROR: Transition " + ToString(trans) + " passed to " +
                       ToString(stateID) + " was not on the state's transition list");
}

StateID FSMState::GetOutputState(Transition trans) const {
    for (const auto& [t, id] : map) {
        if (t == trans) return id;
    }
    // Absence is a normal answer here; the caller decides whether it is an error.
    return StateID::NullStateID;
}

}  // namespace game
