/*
 * Plays small test animations on a figure skeleton and checks two things: which callbacks fire in
 * which order, and what pose results. A step first advances the animation state and then applies
 * it to the skeleton. A callback log is attached before any animation is set, so it hears the
 * whole run. The ordering cases sit in a table of actions and expected lines, run one by one from
 * a fresh fixture, while the other tests check rotations, times and attachments worked out from
 * the keys.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.hpp"
#include "test_skeletons.hpp"

namespace {

using engine::AnimationState;
using engine::Skeleton;
using engine::TrackEntry;
using skeleton_test::CallbackLog;
using Lines = std::vector<std::string>;

// The skeleton and the state are both built from the same data, which is declared before them and
// so is ready when they are constructed.
class AnimationStateTest : public ::testing::Test {
  public:
    AnimationStateTest() : data(skeleton_test::Figure()), skeleton(data), state(data) {
        log.Attach(state);
    }
    void Step(float dt) {
        // Time must advance before the pose is applied, or the bones would show the previous
        // step's time.
        state.Update(dt);
        state.Apply(skeleton);
    }
    // The bone is not checked for null, so the figure must have one called "body".
    float BodyRotation() { return skeleton.FindBone("body")->Rotation(); }

    engine::LogCapture capture;
    std::shared_ptr<engine::SkeletonData> data;
    Skeleton skeleton;
    AnimationState state;
    CallbackLog log;
};

// The callback scenarios, each from a fresh state: what to do, and the callbacks it must give.
struct Scenario {
    const char* name;
    std::function<void(AnimationStateTest&)> act;
    Lines expected;
};

// The parameter is an index into the scenario table, and the fixture is built anew for each index,
// so no track or logged line carries over.
class CallbackScenarios : public AnimationStateTest, public ::testing::WithParamInterface<int> {};

const std::vector<Scenario>& Scenarios() {
    // Built at the first call and kept for the whole run, so references to its rows stay valid.
    static const std::vector<Scenario> all = {
        {"looping A completes at the end of each loop, its event once per loop",
         [](AnimationStateTest& t) {
             t.state.SetAnimation(0, "A", true);
             // The loop lasts 1 s and its event sits at 0.5. The ten steps reach 2.5, so the event
             // fires at 0.5, 1.5 and 2.5 and the loop completes at 1 and 2. The last step ends
             // exactly on 2.5 and still fires, so the end of a step counts as part of it.
             for (int i = 0; i < 10; ++i) t.Step(0.25f);  // 2.5 loops
         },
         {"start:A", "event:Step", "complete:A", "event:Step", "complete:A", "event:Step"}},
        {"a step that jumps over the event still fires it once",
         [](AnimationStateTest& t) {
             t.state.SetAnimation(0, "A", true);
             t.Step(0.3f);
             t.Step(0.3f);  // 0.3 -> 0.6 passes 0.5
             t.Step(0.3f);  // 0.6 -> 0.9
             t.Step(0.7f);  // 0.9 -> 1.6: complete, then the next loop's event
         },
         {"start:A", "event:Step", "complete:A", "event:Step"}},
        {"replacing A by B: interrupt A, start B, and never an end for A",
         [](AnimationStateTest& t) {
             t.state.SetAnimation(0, "A", true);
             t.Step(0.1f);
             t.state.SetAnimation(0, "B", true);
             // A is at 0.1 when it is replaced and the mix lasts 0.2 s, so it is gone before it
             // could reach its event at 0.5.
             for (int i = 0; i < 5; ++i) t.Step(0.1f);  // the 0.2 s mix is long over
         },
         {"start:A", "interrupt:A", "start:B"}},
        {"clearing a track fires end and no interrupt",
         [](AnimationStateTest& t) {
             t.state.SetAnimation(0, "A", true);
             t.Step(0.1f);
             t.state.ClearTrack(0);
             // One more step shows that the cleared track stays silent.
             t.Step(0.1f);
         },
         {"start:A", "end:A"}},
        {"a non-looping entry completes once, ends right after, and stays current",
         [](AnimationStateTest& t) {
             t.state.SetAnimation(1, "once", false);
             // These steps add up to 1.2 s, well past the end of "once", so a repeated complete or
             // end would show in the list.
             for (int i = 0; i < 6; ++i) t.Step(0.2f);
             EXPECT_EQ(t.state.GetCurrent(1)->AnimationName(), "once");
             EXPECT_TRUE(t.state.GetCurrent(1)->IsComplete());
             t.state.ClearTrack(1);  // already ended: no second end
         },
         {"start:once", "event:Shoot", "complete:once", "end:once"}},
        {"an event and a complete of one update come in time order",
         [](AnimationStateTest& t) {
             t.state.SetAnimation(0, "once", false);
             // A single step crosses both the event and the end of the animation.
             t.Step(0.6f);
         },
         {"start:once", "event:Shoot", "complete:once", "end:once"}},
        {"a handler that sets a new animation from inside a complete",
         [](AnimationStateTest& t) {
             t.state.Complete.Add([&t](TrackEntry* e) {
                 // The name check keeps the handler from setting A again when A itself completes a
                 // loop.
                 if (e->AnimationName() == "once") t.state.SetAnimation(0, "A", true);
             });
             t.state.SetAnimation(0, "once", false);
             t.Step(0.6f);
             EXPECT_EQ(t.state.GetCurrent(0)->AnimationName(), "A");
             t.Step(0.6f);  // A plays normally: its event at 0.5
         },
         // The interrupted entry fires nothing more, so its end is dropped.
         {"start:once", "event:Shoot", "complete:once", "interrupt:once", "start:A", "event:Step"}},
        {"a handler that clears its own track from inside an event",
         [](AnimationStateTest& t) {
             // The handler removes the very entry it was called for. The event is still logged,
             // the end follows it, and the later steps find an empty track.
             t.state.Event.Add([&t](TrackEntry* e, const engine::SkeletonEvent&) {
                 t.state.ClearTrack(e->TrackIndex());
             });
             t.state.SetAnimation(0, "A", true);
             t.Step(0.6f);
             t.Step(0.6f);
             EXPECT_EQ(t.state.GetCurrent(0), nullptr);
         },
         {"start:A", "event:Step", "end:A"}},
        {"an empty animation fades the track out and then ends",
         [](AnimationStateTest& t) {
             t.state.SetAnimation(0, "A", true);
             t.Step(0.1f);
             t.state.SetEmptyAnimation(0, 0.2f);
             // The fade takes 0.2 s of these 0.5 s. Afterwards the track has no entry at all,
             // unlike a finished non-looping animation, which stays current.
             for (int i = 0; i < 5; ++i) t.Step(0.1f);
             EXPECT_EQ(t.state.GetCurrent(0), nullptr);
         },
         {"start:A", "interrupt:A", "start:<empty>", "end:<empty>"}},
        {"a queued animation starts after its delay",
         [](AnimationStateTest& t) {
             t.state.SetAnimation(0, "once", false);
             // A delay of 0 means the end of the animation before it. When B takes over, "once" is
             // interrupted, so the list has no complete or end for it.
             t.state.AddAnimation(0, "B", true, 0);  // when "once" ends
             t.Step(0.4f);
             EXPECT_EQ(t.state.GetCurrent(0)->AnimationName(), "once");
             t.Step(0.2f);
             EXPECT_EQ(t.state.GetCurrent(0)->AnimationName(), "B");
         },
         {"start:once", "event:Shoot", "interrupt:once", "start:B"}},
    };
    return all;
}

TEST_P(CallbackScenarios, FireInTheOrderGiven) {
    const Scenario& s = Scenarios()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(s.name);
    s.act(*this);
    // Some scenarios add handlers or checks of their own, but the list of callbacks is compared
    // here for all of them.
    EXPECT_EQ(log.Take(), s.expected);
}

// The range excludes its end and gives 0 to 9 for the ten rows of the table. It must follow the
// table: an extra row would not run without a higher bound, and a bound that is too high would
// index past the vector.
INSTANTIATE_TEST_SUITE_P(Table, CallbackScenarios, ::testing::Range(0, 10));

TEST_F(AnimationStateTest, StartAndInterruptFireInsideTheSetCallEntryHandlersFirst) {
    Lines order;
    TrackEntry* a = state.SetAnimation(0, "A", true);
    Step(0.1f);
    a->Interrupt.Add([&](TrackEntry*) { order.push_back("entry"); });
    state.Interrupt.Add([&](TrackEntry*) { order.push_back("state"); });
    // Throws away "start:A", so the next take holds just what the switch to B caused.
    log.Take();
    state.SetAnimation(0, "B", true);
    // No step lies between the call and this check, so the handlers must have run inside
    // SetAnimation.
    EXPECT_EQ(order, (Lines{"entry", "state"}));
    EXPECT_EQ(log.Take(), (Lines{"interrupt:A", "start:B"}));
}

TEST_F(AnimationStateTest, EventCarriesItsKeyValuesAndEntry) {
    std::string text;
    int track = -1;
    state.Event.Add([&](TrackEntry* e, const engine::SkeletonEvent& ev) {
        // The value is copied into a local string, so the check after the step does not depend on
        // the event object.
        text = ev.stringValue;
        track = e->TrackIndex();
    });
    state.SetAnimation(3, "once", false);
    Step(0.3f);
    EXPECT_EQ(text, "bang");
    EXPECT_EQ(track, 3);
}

TEST_F(AnimationStateTest, MissingAnimationOrTrackLogsAndLeavesTheTrack) {
    state.SetAnimation(0, "A", true);
    // A refused request returns null and fires no callback, so callers must check the pointer
    // before they use it.
    EXPECT_EQ(state.SetAnimation(0, "nope", true), nullptr);
    EXPECT_TRUE(capture.Contains("Skeleton figure: there is no animation \"nope\""));
    EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "A");
    // Track 3 works in another test and 6 is refused here, so the number of tracks has an upper
    // limit.
    EXPECT_EQ(state.SetAnimation(6, "A", true), nullptr);
    EXPECT_EQ(state.AddAnimation(0, "nope", true, 0), nullptr);
    // The failed add has left nothing queued behind A.
    EXPECT_EQ(state.GetCurrent(0)->Next(), nullptr);
    EXPECT_EQ(log.Take(), Lines{"start:A"});
}

TEST_F(AnimationStateTest, HalfwayThroughTheMixTheBoneSitsBetweenBothValues) {
    state.SetAnimation(0, "A", true);
    Step(0.1f);
    EXPECT_NEAR(BodyRotation(), 90, 1e-4);  // setup 90 + key 0
    TrackEntry* b = state.SetAnimation(0, "B", true);
    EXPECT_FLOAT_EQ(b->MixDuration(), 0.2f);  // the pair's mix
    // 0.1 s of the 0.2 s mix is a weight of 0.5, and 90 + 0.5 * (190 - 90) = 140.
    Step(0.1f);
    EXPECT_NEAR(BodyRotation(), 140, 1e-3);  // halfway from 90 to 190
    Step(0.1f);
    EXPECT_NEAR(BodyRotation(), 190, 1e-3);
    Step(0.1f);
    // The mix is full after two steps. After one more, the new entry no longer points to the one
    // it replaced.
    EXPECT_EQ(b->MixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, AlphaBlendsAHigherTrackOverTheOnesBelow) {
    state.SetAnimation(0, "A", true);
    TrackEntry* up = state.SetAnimation(1, "B", true);
    up->SetAlpha(0.5f);
    Step(0.1f);
    EXPECT_NEAR(BodyRotation(), 140, 1e-3);  // halfway between track 0's 90 and track 1's 190
    // The alpha is read again at each apply, so the running entry changes its weight without being
    // set anew.
    up->SetAlpha(1);
    Step(0.1f);
    EXPECT_NEAR(BodyRotation(), 190, 1e-3);
}

TEST_F(AnimationStateTest, EmptyAnimationFadesBackToTheSetupPose) {
    state.SetAnimation(0, "B", true);
    Step(0.1f);
    state.SetEmptyAnimation(0, 0.2f);
    // The empty animation stands for the setup value 90. Half of the 0.2 s fade from 190 gives
    // 140, and the other half gives 90.
    Step(0.1f);
    EXPECT_NEAR(BodyRotation(), 140, 1e-3);
    Step(0.1f);
    EXPECT_NEAR(BodyRotation(), 90, 1e-3);
}

TEST_F(AnimationStateTest, NegativeTimePlaysBackwardsToTheFirstFrameWithoutCallbacks) {
    TrackEntry* e = state.SetAnimation(0, "sweep", false);
    // The arm turns from 0 to 90 degrees in 1 s, so each angle below is 90 times the animation
    // time.
    Step(0.5f);
    EXPECT_NEAR(skeleton.FindBone("arm")->Rotation(), 45, 1e-3);
    Step(2.0f);  // well past the end: holds the last pose
    EXPECT_NEAR(skeleton.FindBone("arm")->Rotation(), 90, 1e-3);
    log.Take();
    // The track time is 2.5, but going back starts from the end at 1: 1 - 0.25 = 0.75, and 0.75 *
    // 90 = 67.5. Counted from 2.5, the arm would still be at 90.
    Step(-0.25f);  // backwards from the end, not from the track time
    EXPECT_NEAR(skeleton.FindBone("arm")->Rotation(), 67.5f, 1e-3);
    Step(-5.0f);
    EXPECT_NEAR(skeleton.FindBone("arm")->Rotation(), 0, 1e-3);
    // Stepping back by 5 s stops at 0 and does not leave a negative time.
    EXPECT_FLOAT_EQ(e->TrackTime(), 0);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(AnimationStateTest, TimeScalesOfStateAndEntryMultiply) {
    TrackEntry* e = state.SetAnimation(0, "sweep", false);
    e->SetTimeScale(2);
    state.SetTimeScale(0.5f);
    // 0.5 s times 2 for the entry times 0.5 for the state is 0.5 s of track time.
    Step(0.5f);
    EXPECT_FLOAT_EQ(e->TrackTime(), 0.5f);
    // A factor of zero on the state freezes the entry, whatever the entry's own scale is.
    state.SetTimeScale(0);
    Step(1.0f);
    EXPECT_FLOAT_EQ(e->TrackTime(), 0.5f);
}

TEST_F(AnimationStateTest, AttachmentKeysFollowTheThreshold) {
    engine::Slot* arm = skeleton.FindSlot("arm");
    TrackEntry* e = state.SetAnimation(1, "swap", true);
    e->SetAlpha(0.4f);
    // An attachment cannot be blended, so it is swapped in whole or not at all, depending on the
    // weight. 0.4 stays under the 0.5 set here and 1 is over it.
    e->SetAttachmentThreshold(0.5f);
    Step(0.1f);
    EXPECT_EQ(arm->GetAttachment()->Name(), "arm");  // weight 0.4 is below the threshold
    e->SetAlpha(1);
    Step(0.1f);
    EXPECT_EQ(arm->GetAttachment()->Name(), "fist");
    // The track time is now about 0.7, past the key at 0.5.
    Step(0.5f);
    EXPECT_EQ(arm->GetAttachment(), nullptr);  // the key at 0.5 removes it
    // The colour belongs to the slot, so it can be read while no attachment is in place.
    EXPECT_NEAR(arm->GetColor().g, 1, 1e-5);
    EXPECT_NEAR(arm->GetColor().r, 0, 1e-5);
}

TEST_F(AnimationStateTest, ACallbackThatUpdatesTheStateAgainIsHandled) {
    int nested = 0;
    state.Complete.Add([&](TrackEntry* e) {
        // The counter lets the handler act once. Without it, a second complete of "once" would set
        // A and step again from inside the callback.
        if (e->AnimationName() != "once" || nested++ > 0) return;
        state.SetAnimation(0, "A", true);
        Step(0.1f);  // a nested update from inside the drain
    });
    state.SetAnimation(0, "once", false);
    Step(0.6f);
    Step(0.5f);
    EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "A");
    // A has received 0.1 from the nested step and 0.5 from the outer one. Nothing is carried over
    // from the 0.6 step in which it was set.
    EXPECT_NEAR(state.GetCurrent(0)->TrackTime(), 0.6f, 1e-5);
    EXPECT_EQ(log.Take(), (Lines{"start:once", "event:Shoot", "complete:once", "interrupt:once",
                                 "start:A", "event:Step"}));
}

TEST_F(AnimationStateTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    // Start handlers run inside SetAnimation, so an exception that was not caught there would come
    // out of the next line and fail the test.
    state.Start.Add([](TrackEntry*) { throw std::runtime_error("boom"); });
    state.SetAnimation(0, "A", true);
    EXPECT_TRUE(capture.Contains("Skeleton figure: a callback threw: boom"));
    // The entry is in place in spite of the failed handler.
    EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "A");
}

}  // namespace
