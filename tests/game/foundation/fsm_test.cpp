/*
 * Pins down how FSMSystem and FSMState behave: the order of the hooks, the identifiers kept along
 * the way and the exact text logged for refused calls. JournalState writes its hook calls into a
 * journal shared by the states of a test, and a log capture collects the messages, so both can be
 * compared with expected lists. A normal transition moves the identifiers, leaves the old state,
 * makes the new one current and then enters it; several tests start another transition from inside
 * a hook to show what that order implies. The global allocation operators are replaced for the
 * whole program so that one test can prove that transitions allocate nothing.
 */
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "game/foundation/fsm_system.hpp"

// Counts heap allocations while enabled, to show that a successful transition allocates nothing.
namespace {
// Off except around the measured loop, because the test framework and the setup of the states
// allocate too.
bool gCountAllocations = false;
int gAllocations = 0;
}  // namespace

// The replacements pair malloc with free; GCC's inliner misreads them as mismatched.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // The standard array and nothrow forms of new forward to this one by default, so their
    // allocations are counted as well.
    if (gCountAllocations) ++gAllocations;
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a non-null pointer even for size 0. One byte is requested instead.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// The memory came from malloc in the operator above, so it has to go back through free.
void operator delete(void* p) noexcept {
    std::free(p);
}
// The sized form, which compilers may call when they know the size of the object. It must be
// replaced together with the plain one so that both end in free.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace game {
namespace {

using Journal = std::vector<std::string>;

// A state that records its hooks and can run extra code from them.
class JournalState : public FSMState {
  public:
    // The identifier is set in the base class member, which the machine uses to tell states apart.
    // The journal is held by reference, so it must outlive the state.
    JournalState(StateID id, Journal& journal) : journal_(journal) { stateID = id; }

    void DoBeforeEntering() override {
        // The line is written before the extra code runs, so whatever a nested transition records
        // comes after the hook that caused it.
        journal_.push_back("enter " + ToString(stateID));
        if (onEnter) onEnter();
    }
    void DoBeforeLeaving() override {
        journal_.push_back("leave " + ToString(stateID));
        if (onLeave) onLeave();
    }
    void Reason() override { journal_.push_back("reason " + ToString(stateID)); }
    void Act() override { journal_.push_back("act " + ToString(stateID)); }

    // Both callbacks are empty unless a test sets them, and the hooks check for that before
    // calling.
    std::function<void()> onEnter;
    std::function<void()> onLeave;

  private:
    Journal& journal_;
};

class FSMTest : public ::testing::Test {
  protected:
    std::shared_ptr<JournalState> Make(StateID id) {
        return std::make_shared<JournalState>(id, journal);
    }

    // One journal for all states of a test, which makes the order of hooks across different states
    // visible.
    Journal journal;
    engine::LogCapture log;
};

// The first state added becomes current silently: its entering hook does not run and the last
// identifier stays NullStateID. A caller that needs the entering work done for the first state
// cannot count on AddState for it.
TEST_F(FSMTest, FirstStateAddedIsCurrentWithoutEnteringAndLaterOnesAreNot) {
    FSMSystem fsm;
    EXPECT_EQ(fsm.CurrentState(), nullptr);
    EXPECT_EQ(fsm.CurrentStateID(), StateID::NullStateID);

    auto idle = Make(StateID::CharacterIdle);
    auto run = Make(StateID::CharacterRun);
    fsm.AddState(idle);
    fsm.AddState(run);

    EXPECT_EQ(fsm.CurrentState(), idle.get());
    EXPECT_EQ(fsm.CurrentStateID(), StateID::CharacterIdle);
    EXPECT_EQ(fsm.LastStateId(), StateID::NullStateID);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.Lines().empty());
}

// A duplicate is recognised by its identifier, not by its address: twin is a separate object but
// shares CharacterIdle with first, so it is refused.
TEST_F(FSMTest, RefusedAddStateLogsAndKeepsTheFirst) {
    FSMSystem fsm;
    auto first = Make(StateID::CharacterIdle);
    auto twin = Make(StateID::CharacterIdle);
    auto run = Make(StateID::CharacterRun);
    run->AddTransition(Transition::CharacterIdle, StateID::CharacterIdle);
    fsm.AddState(first);
    fsm.AddState(run);
    fsm.AddState(twin);
    fsm.AddState(nullptr);

    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "FSM ERROR: Impossible to add state CharacterIdle because state has "
                               "already been added",
                               "FSM ERROR: Null reference is not allowed",
                           }));
    // The list did not grow: deleting the identifier once removes its only entry.
    fsm.DeleteState(StateID::CharacterIdle);
    // Without this, an error logged by the first deletion would satisfy the check below, which is
    // meant for the second one.
    log.Clear();
    fsm.DeleteState(StateID::CharacterIdle);
    EXPECT_TRUE(log.Contains(
        "FSM ERROR: Impossible to delete state CharacterIdle. It was not on the list of states"));
}

TEST_F(FSMTest, AddTransitionRefusalsLogTheirTextAndFirstAssignmentWins) {
    auto run = Make(StateID::CharacterRun);
    run->AddTransition(Transition::CharacterJump, StateID::CharacterJump);
    // CharacterJump is already assigned, so this call is refused and the transition keeps leading
    // to the CharacterJump state rather than to CharacterFight.
    run->AddTransition(Transition::CharacterJump, StateID::CharacterFight);
    run->AddTransition(Transition::NullTransition, StateID::CharacterIdle);
    run->AddTransition(Transition::CharacterIdle, StateID::NullStateID);

    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{
                  "FSMState ERROR: State CharacterRun already has transition "
                  "CharacterJumpImpossible to assign to another state",
                  "FSMState ERROR: NullTransition is not allowed for a real transition",
                  "FSMState ERROR: NullStateID is not allowed for a real ID",
              }));
    EXPECT_EQ(run->GetOutputState(Transition::CharacterJump), StateID::CharacterJump);
    // NullStateID is the answer for a transition with no target, so the refused assignment left
    // nothing behind.
    EXPECT_EQ(run->GetOutputState(Transition::CharacterIdle), StateID::NullStateID);
    EXPECT_EQ(run->GetOutputState(Transition::NullTransition), StateID::NullStateID);
}

TEST_F(FSMTest, DeleteTransitionRemovesOrLogs) {
    auto idle = Make(StateID::CharacterIdle);
    idle->AddTransition(Transition::CharacterRun, StateID::CharacterRun);
    idle->DeleteTransition(Transition::CharacterRun);
    EXPECT_EQ(idle->GetOutputState(Transition::CharacterRun), StateID::NullStateID);
    EXPECT_TRUE(log.Lines().empty());

    idle->DeleteTransition(Transition::CharacterLiana);
    idle->DeleteTransition(Transition::NullTransition);
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "FSMState ERROR: Transition CharacterLiana passed to CharacterIdle "
                               "was not on the state's transition list",
                               "FSMState ERROR: NullTransition is not allowed",
                           }));
}

// While the old state is leaving, CurrentStateID() already names the target but CurrentState() is
// still the old object. Code in DoBeforeLeaving can therefore learn where the machine is going,
// but must not assume that the two agree.
TEST_F(FSMTest, TransitionLeavesOldStateAfterIdentifiersMovedThenEntersNewOne) {
    FSMSystem fsm;
    auto idle = Make(StateID::CharacterIdle);
    auto run = Make(StateID::CharacterRun);
    idle->AddTransition(Transition::CharacterRun, StateID::CharacterRun);
    fsm.AddState(idle);
    fsm.AddState(run);

    // Both start with values that differ from the expected ones, so a hook that did not run would
    // fail the checks.
    StateID idDuringLeave = StateID::NullStateID;
    FSMState* stateDuringLeave = nullptr;
    idle->onLeave = [&] {
        idDuringLeave = fsm.CurrentStateID();
        stateDuringLeave = fsm.CurrentState();
    };
    fsm.PerformTransition(Transition::CharacterRun);

    EXPECT_EQ(journal, (Journal{"leave CharacterIdle", "enter CharacterRun"}));
    EXPECT_EQ(idDuringLeave, StateID::CharacterRun);
    EXPECT_EQ(stateDuringLeave, idle.get());
    EXPECT_EQ(fsm.CurrentState(), run.get());
    EXPECT_EQ(fsm.CurrentStateID(), StateID::CharacterRun);
    EXPECT_EQ(fsm.LastStateId(), StateID::CharacterIdle);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FSMTest, RefusedTransitionsLogAndChangeNothing) {
    FSMSystem fsm;
    auto idle = Make(StateID::CharacterIdle);
    auto run = Make(StateID::CharacterRun);
    idle->AddTransition(Transition::CharacterRun, StateID::CharacterRun);
    run->AddTransition(Transition::CharacterIdle, StateID::CharacterIdle);
    fsm.AddState(idle);
    fsm.AddState(run);
    // Going to CharacterRun and back makes the last identifier CharacterRun, different from both
    // the current one and NullStateID. A refused call that moved the identifiers would then show.
    fsm.PerformTransition(Transition::CharacterRun);
    fsm.PerformTransition(Transition::CharacterIdle);
    journal.clear();

    fsm.PerformTransition(Transition::NullTransition);
    fsm.PerformTransition(Transition::CharacterLiana);

    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "FSM ERROR: NullTransition is not allowed for a real transition",
                               "FSM ERROR: State CharacterIdle does not have a target state  for "
                               "transition CharacterLiana",
                           }));
    EXPECT_EQ(fsm.CurrentState(), idle.get());
    EXPECT_EQ(fsm.CurrentStateID(), StateID::CharacterIdle);
    EXPECT_EQ(fsm.LastStateId(), StateID::CharacterRun);
    EXPECT_TRUE(journal.empty());
}

// A transition to the current state is not skipped: both hooks run, and the last and current
// identifiers end up equal.
TEST_F(FSMTest, TransitionToItselfLeavesAndReentersTheSameState) {
    FSMSystem fsm;
    auto fight = Make(StateID::CharacterFight);
    fight->AddTransition(Transition::CharacterFight, StateID::CharacterFight);
    fsm.AddState(fight);
    fsm.PerformTransition(Transition::CharacterFight);

    EXPECT_EQ(journal, (Journal{"leave CharacterFight", "enter CharacterFight"}));
    EXPECT_EQ(fsm.CurrentState(), fight.get());
    EXPECT_EQ(fsm.LastStateId(), StateID::CharacterFight);
}

// The transition is known to the state, but no state with the target identifier was added. The
// identifiers still move, to CharacterLadder with CharacterIdle as the last, while the idle object
// stays current and neither hooks nor messages follow.
TEST_F(FSMTest, TargetWithoutStateMovesOnlyTheIdentifiers) {
    FSMSystem fsm;
    auto idle = Make(StateID::CharacterIdle);
    idle->AddTransition(Transition::CharacterLadder, StateID::CharacterLadder);
    fsm.AddState(idle);
    fsm.PerformTransition(Transition::CharacterLadder);

    EXPECT_EQ(fsm.CurrentStateID(), StateID::CharacterLadder);
    EXPECT_EQ(fsm.LastStateId(), StateID::CharacterIdle);
    EXPECT_EQ(fsm.CurrentState(), idle.get());
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FSMTest, TransitionRequestedWhileEnteringRunsInsideTheOuterOne) {
    FSMSystem fsm;
    auto idle = Make(StateID::CharacterIdle);
    auto jump = Make(StateID::CharacterJump);
    auto run = Make(StateID::CharacterRun);
    idle->AddTransition(Transition::CharacterJump, StateID::CharacterJump);
    jump->AddTransition(Transition::CharacterRun, StateID::CharacterRun);
    fsm.AddState(idle);
    fsm.AddState(jump);
    fsm.AddState(run);
    // The outer call has made jump current before entering it, so the nested transition is looked
    // up in jump and leaves it properly.
    jump->onEnter = [&] { fsm.PerformTransition(Transition::CharacterRun); };

    fsm.PerformTransition(Transition::CharacterJump);

    EXPECT_EQ(journal, (Journal{"leave CharacterIdle", "enter CharacterJump", "leave CharacterJump",
                                "enter CharacterRun"}));
    EXPECT_EQ(fsm.CurrentState(), run.get());
    EXPECT_EQ(fsm.CurrentStateID(), StateID::CharacterRun);
    // The last identifier is that of the nested step, from CharacterJump to CharacterRun, not the
    // CharacterIdle where the outer call began.
    EXPECT_EQ(fsm.LastStateId(), StateID::CharacterJump);
}

TEST_F(FSMTest, TransitionRequestedWhileLeavingIsOverriddenByTheOuterTarget) {
    // The nested call still sees the old state as current; the outer call then installs its own
    // target, while the identifiers keep what the nested call set.
    FSMSystem fsm;
    auto idle = Make(StateID::CharacterIdle);
    auto run = Make(StateID::CharacterRun);
    auto dmg = Make(StateID::CharacterDmgd);
    idle->AddTransition(Transition::CharacterRun, StateID::CharacterRun);
    idle->AddTransition(Transition::CharacterDmgd, StateID::CharacterDmgd);
    fsm.AddState(idle);
    fsm.AddState(run);
    fsm.AddState(dmg);
    // The nested call leaves idle a second time and so runs this hook again; without the flag it
    // would recurse without end.
    bool nested = false;
    idle->onLeave = [&] {
        if (nested) return;
        nested = true;
        fsm.PerformTransition(Transition::CharacterDmgd);
    };

    fsm.PerformTransition(Transition::CharacterRun);

    // The outer call sets the identifiers to last CharacterIdle, current CharacterRun, and leaves
    // idle. The nested call shifts them to last CharacterRun, current CharacterDmgd, leaves idle
    // again and enters dmg. Back in the outer call, run is installed and entered, so dmg is
    // entered but not left.
    EXPECT_EQ(journal, (Journal{"leave CharacterIdle", "leave CharacterIdle", "enter CharacterDmgd",
                                "enter CharacterRun"}));
    EXPECT_EQ(fsm.CurrentState(), run.get());
    EXPECT_EQ(fsm.CurrentStateID(), StateID::CharacterDmgd);
    EXPECT_EQ(fsm.LastStateId(), StateID::CharacterRun);
}

TEST_F(FSMTest, TransitionBeforeAnyStateIsLoggedAndIgnored) {
    FSMSystem fsm;
    fsm.PerformTransition(Transition::CharacterRun);
    EXPECT_EQ(log.Count("FSM ERROR: No state has been added, impossible to perform transition "
                        "CharacterRun"),
              1);
    EXPECT_EQ(fsm.CurrentStateID(), StateID::NullStateID);
    EXPECT_EQ(fsm.LastStateId(), StateID::NullStateID);
}

// The machine keeps its current state alive apart from its list, so removing that state, even
// while it is current, does not leave CurrentState() dangling.
TEST_F(FSMTest, RemovedCurrentStateStaysValidAndCurrent) {
    FSMSystem fsm;
    auto idle = Make(StateID::CharacterIdle);
    auto run = Make(StateID::CharacterRun);
    fsm.AddState(idle);
    fsm.AddState(run);
    std::weak_ptr<JournalState> watch = idle;
    FSMState* current = idle.get();
    // Drops the test's own share, so from here on only the machine can keep the state alive; the
    // weak pointer shows whether it does.
    idle.reset();

    fsm.DeleteState(StateID::CharacterIdle);
    fsm.ClearStates();

    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(fsm.CurrentState(), current);
    EXPECT_EQ(fsm.CurrentStateID(), StateID::CharacterIdle);
    // Runs Act but not Reason. The journal holds this one line, which also shows that removing the
    // state did not run its leaving hook.
    fsm.ProcessCurrentState();
    EXPECT_EQ(journal, (Journal{"act CharacterIdle"}));
    fsm.DeleteState(StateID::NullStateID);
    EXPECT_TRUE(log.Contains("FSM ERROR: NullStateID is not allowed for a real state"));
}

// Counts its hooks in plain integers, since the strings that JournalState builds could allocate
// and spoil the measurement.
class CountingState : public FSMState {
  public:
    explicit CountingState(StateID id) { stateID = id; }
    void DoBeforeEntering() override { ++entered; }
    void DoBeforeLeaving() override { ++left; }
    void Reason() override {}
    void Act() override {}
    int entered = 0;
    int left = 0;
};

TEST(FSMAllocationTest, SuccessfulTransitionsAllocateNothing) {
    FSMSystem fsm;
    auto idle = std::make_shared<CountingState>(StateID::CharacterIdle);
    auto run = std::make_shared<CountingState>(StateID::CharacterRun);
    idle->AddTransition(Transition::CharacterRun, StateID::CharacterRun);
    run->AddTransition(Transition::CharacterIdle, StateID::CharacterIdle);
    fsm.AddState(idle);
    fsm.AddState(run);

    // The states, transitions and list entries are all in place by now, so only the transitions
    // themselves are measured.
    gAllocations = 0;
    gCountAllocations = true;
    // 50 round trips make 100 transitions, each state being entered 50 times. Adding idle as the
    // first state did not count as entering it.
    for (int i = 0; i < 50; ++i) {
        fsm.PerformTransition(Transition::CharacterRun);
        fsm.PerformTransition(Transition::CharacterIdle);
    }
    // Switched off before the checks, because the test framework may allocate while evaluating
    // them.
    gCountAllocations = false;

    EXPECT_EQ(gAllocations, 0);
    // The hook counts prove that the transitions took place; a machine that did nothing would
    // allocate nothing too.
    EXPECT_EQ(run->entered, 50);
    EXPECT_EQ(idle->entered, 50);
}

TEST(FSMTypesTest, NamesFollowTheEnumerations) {
    EXPECT_EQ(ToString(StateID::NullStateID), "NullStateID");
    EXPECT_EQ(ToString(StateID::CharacterJumpIce), "CharacterJumpIce");
    // The same name has the value 26 here and 27 in Transition, so a number cast from one
    // enumeration to the other does not keep its meaning.
    EXPECT_EQ(static_cast<int>(StateID::CharacterJumpIce), 26);
    EXPECT_EQ(ToString(Transition::Idle), "Idle");
    EXPECT_EQ(ToString(Transition::CharacterJumpIce), "CharacterJumpIce");
    EXPECT_EQ(static_cast<int>(Transition::CharacterJumpIce), 27);
    // A value without a name is printed as its number, so a log line can still show it.
    EXPECT_EQ(ToString(static_cast<Transition>(40)), "40");
}

}  // namespace
}  // namespace game
