#pragma once

#include <utility>
#include <vector>

#include "game/foundation/fsm_types.hpp"

namespace game {

// One state of an actor's machine: the transitions it accepts and its behaviour hooks.
// Concrete states set stateID in their constructor and keep their own owner reference.
class FSMState {
  public:
    FSMState() = default;
    virtual ~FSMState() = default;
    FSMState(const FSMState&) = delete;
    FSMState& operator=(const FSMState&) = delete;

    // The first assignment of a transition wins; refusals are logged and change nothing.
    void AddTransition(Transition trans, StateID id);
    void DeleteTransition(Transition trans);
    // NullStateID when this state does not accept trans. Logs nothing.
    StateID GetOutputState(Transition trans) const;
    StateID ID() const { return stateID; }

    virtual void DoBeforeEntering() {}
    virtual void DoBeforeLeaving() {}
    virtual void SingleAction(bool) {}
    virtual void TryTransition() {}
    virtual void Reason() = 0;
    virtual void Act() = 0;

  protected:
    // A flat map: a state accepts a handful of transitions, so a linear scan beats hashing
    // and a look-up never allocates.
    std::vector<std::pair<Transition, StateID>> map;
    StateID stateID = StateID::NullStateID;
};

}  // namespace game
