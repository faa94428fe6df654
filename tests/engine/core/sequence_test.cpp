/*
 * Checks when sequences resume, what stops them and how they are started by name. Host supplies
 * small coroutines that append to its log at each stage, so a test starts some, advances the
 * harness by frames or seconds, and compares the log with the expected order. StartSequence runs a
 * sequence up to its first wait before returning, which is why many expected counts are one higher
 * than the number of steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::GameObject;
using engine::Sequence;
using engine::testing::Harness;

class Host : public engine::ScriptComponent {
    ENGINE_CLASS(Host)
  public:
    std::vector<std::string> log;
    // Static because it is still read after the host object has been destroyed.
    static inline int pings = 0;

    Sequence Steps() {
        log.push_back("begin");
        co_await engine::NextFrame();
        log.push_back("after-frame");
        co_await engine::WaitSeconds(0);
        log.push_back("after-zero");
    }
    Sequence GameWait(float s) {
        co_await engine::WaitSeconds(s);
        log.push_back("game");
    }
    Sequence RealWait(float s) {
        co_await engine::WaitRealSeconds(s);
        log.push_back("real");
    }
    Sequence Inner() {
        log.push_back("inner-begin");
        co_await engine::NextFrame();
        log.push_back("inner-end");
    }
    Sequence Outer() {
        co_await Inner();
        log.push_back("outer-end");
    }
    // The tag is taken by value so that the coroutine frame owns it; a reference to the caller's
    // temporary string would dangle after the first wait.
    Sequence Forever(std::string tag) {
        for (;;) {
            log.push_back(tag);
            co_await engine::NextFrame();
        }
    }
    Sequence Failing() {
        co_await engine::NextFrame();
        throw std::runtime_error("sequence failed");
    }
    Sequence Physics() {
        co_await engine::NextPhysicsStep();
        log.push_back("physics");
    }
    Sequence FrameEnd() {
        co_await engine::EndOfFrame();
        log.push_back("end-of-frame");
    }
    // The condition reads through the pointer each time it is tested, so the flag must live as
    // long as the wait.
    Sequence Until(const bool* flag) {
        co_await engine::WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    Sequence Named(int n) {
        log.push_back("named " + std::to_string(n));
        // Without this statement the body would not be a coroutine, as it has nothing to wait for.
        co_return;
    }
    void Ping() { ++pings; }
};
ENGINE_REGISTER(Host, "Tests.Host", engine::kScriptComponentClassName);
// Binding by name is what lets StartSequence("Named", ...) and Invoke("Ping", ...) find these
// methods.
void Host::Reflect(engine::ClassBuilder<Host>& c) {
    c.SequenceMethod("Named", &Host::Named);
    c.Method("Ping", &Host::Ping);
}

class SequenceTest : public ::testing::Test {
  protected:
    // Must be declared before host, whose initializer uses it; members are initialized in
    // declaration order.
    Harness h;
    Host* host = h.Create("Host")->AddComponent<Host>();
};

TEST_F(SequenceTest, RunsSynchronouslyToItsFirstWaitAndAZeroWaitStillYieldsAFrame) {
    host->StartSequence(host->Steps());
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin"}));
    h.Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"begin", "after-frame"}));
    h.Step();
    EXPECT_EQ(host->log.back(), "after-zero");
}

// Half a real second passes at scale 0, enough for the real wait of 0.1 but adding nothing to game
// time. The game wait finishes only after the scale is back at 1.
TEST_F(SequenceTest, RealTimeWaitRunsAtTimeScaleZeroAndGameTimeWaitStandsStill) {
    engine::Time::SetTimeScale(0);
    host->StartSequence(host->GameWait(0.1f));
    host->StartSequence(host->RealWait(0.1f));
    h.StepSeconds(0.5f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"real"}));
    engine::Time::SetTimeScale(1);
    h.StepSeconds(0.2f);
    EXPECT_EQ(host->log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(SequenceTest, GameTimeWaitResumesAtTheFirstFrameWhenTheTimeHasPassed) {
    h.SetFrameDelta(0.1f);
    host->StartSequence(host->GameWait(0.25f));
    // Two frames give 0.2, short of 0.25; the third gives 0.3 and resumes the wait.
    h.Step(2);
    EXPECT_TRUE(host->log.empty());
    h.Step();
    EXPECT_EQ(host->log.size(), 1u);
}

TEST_F(SequenceTest, DeactivatingTheHostObjectEndsItsSequencesForGood) {
    host->StartSequence(host->Forever("tick"));
    h.Step(2);
    // One entry from the start and two from the steps. Switching the object off ends the sequence,
    // and switching it on again does not bring it back, so the count stays at 3.
    EXPECT_EQ(host->log.size(), 3u);
    host->GetGameObject()->SetActive(false);
    EXPECT_EQ(host->RunningSequenceCount(), 0);
    host->GetGameObject()->SetActive(true);
    h.Step(3);
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(SequenceTest, DisablingTheHostComponentDoesNotStopItsSequences) {
    host->StartSequence(host->Forever("tick"));
    host->SetEnabled(false);
    h.Step(2);
    EXPECT_EQ(host->log.size(), 3u);
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectDoesNothingAndLogs) {
    host->GetGameObject()->SetActive(false);
    auto handle = host->StartSequence(host->Forever("never"));
    EXPECT_TRUE(handle.Done());
    // Not even the part before the first wait has run.
    EXPECT_TRUE(host->log.empty());
    EXPECT_EQ(h.Log().Entries().size(), 1u);
}

TEST_F(SequenceTest, StopByNameStopsEveryOneOfThatName) {
    host->StartSequence("a", host->Forever("a"));
    host->StartSequence("a", host->Forever("a"));
    host->StartSequence("b", host->Forever("b"));
    host->StopSequence("a");
    // Drops the entries written while starting, so that only what resumes after the stop is
    // compared.
    host->log.clear();
    h.Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"b"}));
    host->StopAllSequences();
    h.Step();
    EXPECT_EQ(host->log.size(), 1u);
}

TEST_F(SequenceTest, NestedSequenceRunsAsAStepOfTheOuterOne) {
    auto handle = host->StartSequence(host->Outer());
    EXPECT_EQ(host->log, (std::vector<std::string>{"inner-begin"}));
    h.Step();
    // The outer sequence goes on in the same frame in which the inner one ends, with no extra
    // frame between them.
    EXPECT_EQ(host->log, (std::vector<std::string>{"inner-begin", "inner-end", "outer-end"}));
    EXPECT_TRUE(handle.Done());
}

TEST_F(SequenceTest, SequencesDueTogetherResumeInTheOrderTheyBeganWaiting) {
    host->StartSequence(host->Forever("first"));
    host->StartSequence(host->Forever("second"));
    host->log.clear();
    h.Step();
    EXPECT_EQ(host->log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SequenceTest, AnExceptionEndsOnlyThatSequenceAndIsLogged) {
    host->StartSequence("bad", host->Failing());
    host->StartSequence(host->Forever("ok"));
    h.Step(2);
    EXPECT_EQ(host->log.size(), 3u);
    ASSERT_EQ(h.Log().Entries().size(), 1u);
    EXPECT_EQ(h.Log().Lines()[0], "Host: sequence bad ended by an exception: sequence failed");
}

TEST_F(SequenceTest, PhysicsEndOfFrameAndConditionWaits) {
    bool flag = false;
    host->StartSequence(host->Physics());
    host->StartSequence(host->FrameEnd());
    host->StartSequence(host->Until(&flag));
    h.SetFrameDelta(0.02f);
    h.Step();
    // One frame of 0.02 contains a physics step, and that wait resumes before the end-of-frame
    // one. Until stays silent through both steps because flag is still false.
    EXPECT_EQ(host->log, (std::vector<std::string>{"physics", "end-of-frame"}));
    h.Step();
    EXPECT_EQ(host->log.size(), 2u);
    flag = true;
    h.Step();
    EXPECT_EQ(host->log.back(), "until");
}

TEST_F(SequenceTest, PhysicsStepWaitDoesNotResumeAtTimeScaleZero) {
    engine::Time::SetTimeScale(0);
    host->StartSequence(host->Physics());
    h.Step(5);
    EXPECT_TRUE(host->log.empty());
}

TEST_F(SequenceTest, WaitingForAnotherSequence) {
    auto inner = host->StartSequence(host->GameWait(0.1f));
    struct Waiter : engine::ScriptComponent {
        bool done = false;
        Sequence Run(engine::SequenceHandle other) {
            co_await other;
            done = true;
        }
    };
    auto* w = host->GetGameObject()->AddComponent<Waiter>();
    w->StartSequence(w->Run(inner));
    // A single frame is shorter than the 0.1 wait of the inner sequence, so the waiter must still
    // be held here.
    h.Step();
    EXPECT_FALSE(w->done);
    h.StepSeconds(0.2f);
    EXPECT_TRUE(w->done);
}

TEST_F(SequenceTest, StartByNameWithAnArgumentAndDelayedCall) {
    // The count is static and may hold calls from an earlier run of this test.
    Host::pings = 0;
    host->StartSequence("Named", engine::Value(7));
    EXPECT_EQ(host->log, (std::vector<std::string>{"named 7"}));
    host->Invoke("Ping", 0.1f);
    host->GetGameObject()->SetActive(false);  // a delayed call still comes to a switched-off object
    h.StepSeconds(0.2f);
    EXPECT_EQ(Host::pings, 1);
    host->Invoke("Ping", 0.1f);
    engine::Destroy(host->GetGameObject());  // but never after its destroy
    h.StepSeconds(0.2f);
    EXPECT_EQ(Host::pings, 1);
}

}  // namespace
