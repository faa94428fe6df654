/*
 * Holds an actor's states and moves between them on request. PerformTransition asks the current
 * state where a transition leads, updates the identifiers, then finds the target among the added
 * states and runs the leaving and entering hooks around the switch. The current state has its own
 * shared handle, so changes to the list do not take it away.
 */
#include "game/foundation/fsm_system.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace game {

void FSMSystem::AddState(std::shared_ptr<FSMState> s) {
    if (!s) {
        engine::Log::Error("FSM ERROR: Null reference is not allowed");
        return;
    }
    // The list being empty is the test, not the lack of a current state: after the last state is
    // deleted, the next one added becomes current again.
    if (states.empty()) {
        currentStateID = s->ID();
        // Copied here because the next line moves s away.
        currentState = s;
        states.push_back(std::move(s));
        return;
    }
    const StateID id = s->ID();
    // Identifiers must be unique, since DeleteState and PerformTransition take the first match.
    if (std::any_of(states.begin(), states.end(),
                    [id](const auto& st) { return st->ID() == id; })) {
        engine::Log::Error("FSM ERROR: Impossible to add state " + ToString(id) +
                           " because state has already been added");
        return;
    }
    states.push_back(std::move(s));
}

void FSMSystem::DeleteState(StateID id) {
    if (id == StateID::NullStateID) {
        engine::Log::Error("FSM ERROR: NullStateID is not allowed for a real state");
        return;
    }
    auto it =
        std::find_if(states.begin(), states.end(), [id](const auto& st) { return st->ID() == id; });
    if (it == states.end()) {
        engine::Log::Error("FSM ERROR: Impossible to delete state " + ToString(id) +
                           ". It was not on the list of states");
        return;
    }
    states.erase(it);
}

void FSMSystem::ClearStates() {
    // Entries whose identifier is NullStateID stay in the list, and the current state stays
    // current.
    std::erase_if(states, [](const auto& st) { return st->ID() != StateID::NullStateID; });
}

void FSMSystem::PerformTransition(Transition trans) {
    if (trans == Transition::NullTransition) {
        engine::Log::Error("FSM ERROR: NullTransition is not allowed for a real transition");
        return;
    }
    if (!currentState) {
        engine::Log::Error("FSM ERROR: No state has been added, impossible to perform transition " +
                           ToString(trans));
        return;
    }
    // Looked up before anything is changed, so a refused transition leaves both identifiers and
    // the state as they were.
    const StateID id = currentState->GetOutputState(trans);
    if (id == StateID::NullStateID) {
        engine::Log::Error("FSM ERROR: State " + ToString(currentStateID) +
                           " does not have a target state  for transition " + ToString(trans));
        return;
    }
    // The identifiers change before the hooks run. Going from Idle to Dmg, DoBeforeLeaving already
    // sees CurrentStateID() as Dmg and LastStateId() as Idle, while CurrentState() is still the
    // Idle state.
    lastStateID = currentStateID;
    currentStateID = id;

    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i]->ID() != id) continue;
        // Local handles keep both states alive while their hooks run, even if a hook deletes
        // them or transitions again.
        std::shared_ptr<FSMState> target = states[i];
        std::shared_ptr<FSMState> leaving = currentState;
        leaving->DoBeforeLeaving();
        currentState = std::move(target);
        std::shared_ptr<FSMState> entering = currentState;
        entering->DoBeforeEntering();
        // Returning at once matters: a hook may have changed the list, so the loop must not go on
        // with its old index.
        return;
    }
    // No added state has that identifier: only the two identifiers move on.
}

void FSMSystem::ProcessCurrentState() {
    if (!currentState) {
        engine::Log::Error("FSM ERROR: No state has been added, nothing to process");
        return;
    }
    // Act may request a transition that replaces currentState; this handle keeps the acting state
    // alive until its call returns. Reason is not called here.
    std::shared_ptr<FSMState> acting = currentState;
    acting->Act();
}

}  // namespace game
