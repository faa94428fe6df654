#pragma once

#include <memory>
#include <vector>

#include "game/foundation/fsm_state.hpp"
#include "game/foundation/fsm_types.hpp"

namespace game {

// An actor's state machine. It never drives itself: the owner calls Reason and Act on
// CurrentState() and changes state only through PerformTransition.
//
// States are shared with the machine, so an owner may keep a handle to one of them, and a state
// removed while current (or while one of its hooks runs) stays alive as long as it is in use.
class FSMSystem {
  public:
    FSMSystem() = default;
    FSMSystem(const FSMSystem&) = delete;
    FSMSystem& operator=(const FSMSystem&) = delete;

    // The first state added becomes current without its DoBeforeEntering.
    void AddState(std::shared_ptr<FSMState> s);
    // Removing the current state leaves CurrentState() and CurrentStateID() as they are.
    void DeleteState(StateID id);
    void ClearStates();
    // Hooks may request transitions of their own; those run to their end inside this call.
    // A successful transition allocates nothing.
    void PerformTransition(Transition trans);
    void ProcessCurrentState();

    StateID CurrentStateID() const { return currentStateID; }
    StateID LastStateId() const { return lastStateID; }
    // Null until the first state is added.
    FSMState* CurrentState() const { return currentState.get(); }

  private:
    std::vector<std::shared_ptr<FSMState>> states;
    StateID currentStateID = StateID::NullStateID;
    StateID lastStateID = StateID::NullStateID;
    std::shared_ptr<FSMState> currentState;
};

}  // namespace game
