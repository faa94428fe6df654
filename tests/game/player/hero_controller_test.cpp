/*
 * Exercises the hero's control component: its state table, input requests, movement, shots,
 * elevator rides, skeletal events and snapshots. Input tests set buttons or an axis, or call a
 * Register method, and then look at the state; movement tests call Move or MoveWithInertia
 * directly, so that a single update of Velocity can be compared with a formula. Tests with a table
 * of cases build a HeroWorld inside the loop, while the others inherit one world from the fixture.
 * FSMCharacterControl::Instance is shared by all heroes: the first one holds it until it is
 * destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/mathf.hpp"
#include "engine/render/material.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "tests/game/player/hero_fixture.hpp"

namespace {

using engine::Vector3;
using game::FSMCharacterControl;
using game::StateID;
using game::Transition;
using hero_test::HeroWorld;

// GoogleTest creates a new fixture object for each TEST_F, so these tests do not share a world.
// Tests that loop over several worlds use plain TEST under the name HeroControllerCases, because
// one suite may not mix TEST and TEST_F.
class HeroControllerTest : public ::testing::Test, public HeroWorld {};

TEST_F(HeroControllerTest, ComesAliveWithItsLinksAndStartsInTheIdleStateThroughItsOwnTransition) {
    Ground(-10, 10, 0);
    MakeHero({0, 0, 0});
    EXPECT_EQ(FSMCharacterControl::Instance.Get(), hero);
    // MakeHero takes the position of the feet, while StartPosition is the hero's centre, 0.9
    // higher.
    EXPECT_NEAR(hero->StartPosition.y, 0.9f, 1e-4);
    EXPECT_TRUE(hero->Controller);
    EXPECT_TRUE(hero->Directional);
    EXPECT_TRUE(hero->Map);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_EQ(hero->Fsm->LastStateId(), StateID::CharacterIdle);  // its own transition
    EXPECT_EQ(Track(0), "01_idle");
    EXPECT_FLOAT_EQ(hero->cachedRunSpeed, 8);
    EXPECT_FLOAT_EQ(hero->InitialInAirDamping, 5);

    // A second hero gives way: it destroys its own object, the first stays the hero.
    engine::GameObject* other = h.Create("Hero copy");
    other->AddComponent<engine::CharacterController2D>();
    // No frame is stepped before the checks, so the second hero has to give way while it is being
    // added.
    other->AddComponent<FSMCharacterControl>();
    EXPECT_FALSE(other->IsAlive());
    EXPECT_EQ(FSMCharacterControl::Instance.Get(), hero);
}

TEST_F(HeroControllerTest, TheStateTableOfIdleAndRunningIsTheHerosRowsInFull) {
    Ground(-10, 10, 0);
    MakeHero({0, 0, 0});
    // Both states accept exactly their rows; anything else is refused and logged.
    const std::vector<Transition> idleRow = {
        Transition::CharacterIdle,      Transition::CharacterRun,
        Transition::CharacterDmgd,      Transition::CharacterJump,
        Transition::CharacterFight,     Transition::CharacterShoot,
        Transition::CharacterLadder,    Transition::CharacterMushroom,
        Transition::CharacterSpit,      Transition::CharacterSlowingDirt,
        Transition::CharacterBoxHandle, Transition::CharacterIce};
    // Against the idle row this one gains CharacterLiana and lacks CharacterRun and
    // CharacterLadder.
    const std::vector<Transition> runRow = {
        Transition::CharacterIdle,  Transition::CharacterJump,     Transition::CharacterDmgd,
        Transition::CharacterShoot, Transition::CharacterFight,    Transition::CharacterBoxHandle,
        Transition::CharacterLiana, Transition::CharacterMushroom, Transition::CharacterSlowingDirt,
        Transition::CharacterIce,   Transition::CharacterSpit};
    // GetOutputState only looks a row up and answers NullStateID for a missing one, so all fifteen
    // values can be asked without leaving the state. The bounds are the enumerators' numbers: a
    // transition numbered outside 13 to 27 would go unchecked.
    for (int t = 13; t <= 27; ++t) {
        const auto trans = static_cast<Transition>(t);
        const bool inIdle = std::find(idleRow.begin(), idleRow.end(), trans) != idleRow.end();
        EXPECT_EQ(hero->Fsm->CurrentState()->GetOutputState(trans) != StateID::NullStateID, inIdle)
            << game::ToString(trans);
    }
    HoldRight();
    h.Step();
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterRun);
    for (int t = 13; t <= 27; ++t) {
        const auto trans = static_cast<Transition>(t);
        const bool inRun = std::find(runRow.begin(), runRow.end(), trans) != runRow.end();
        EXPECT_EQ(hero->Fsm->CurrentState()->GetOutputState(trans) != StateID::NullStateID, inRun)
            << game::ToString(trans);
    }
    // The ladder leads to an identifier that no state has, and nothing requests it.
    hero->SetTransition(Transition::CharacterIdle);
    // Idle had to be entered first, since the run row has no ladder. LastStateId then names the
    // state that was left.
    hero->SetTransition(Transition::CharacterLadder);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterLadder);
    EXPECT_EQ(hero->LastStateId, StateID::CharacterIdle);
}

// Buttons become requests before the state reasons, in the same frame.
TEST(HeroControllerCases, ButtonsBecomeRequestsThatTheStateReadsInTheSameFrame) {
    // With startRunning the hero spends one frame running before the buttons go down. An axis of 0
    // means that this step leaves the axis alone.
    struct Case {
        const char* name;
        std::vector<const char*> buttons;
        float axis;
        bool startRunning;
        StateID expected;
    };
    const std::vector<Case> cases = {
        {"jump", {"Jump"}, 0, false, StateID::CharacterJump},
        {"sword", {"Sword"}, 0, false, StateID::CharacterFight},
        {"sword beats jump", {"Sword", "Jump"}, 0, false, StateID::CharacterFight},
        {"jump beats input when idle", {"Jump"}, 1, false, StateID::CharacterJump},
        {"sword beats input when idle", {"Sword"}, 1, false, StateID::CharacterFight},
        {"sword beats input when running", {"Sword"}, 1, true, StateID::CharacterFight},
        {"jump while running", {"Jump"}, 1, true, StateID::CharacterJump},
        {"input alone runs", {}, 1, false, StateID::CharacterRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        w.Ground(-20, 20, 0);
        w.MakeHero({0, 0, 0});
        int fights = 0;
        w.hero->OnFightUsedDelegate.Add([&] { ++fights; });
        if (c.startRunning) {
            w.HoldRight();
            w.h.Step();
            ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterRun);
        }
        if (c.axis != 0) w.input->SetAxis("Horizontal", c.axis);
        // All buttons go down before the single step, so their requests meet in one frame. The
        // "beats" rows depend on that.
        for (const char* b : c.buttons) w.input->HoldButton(b);
        w.h.Step();
        EXPECT_EQ(w.hero->CurrentStateID(), c.expected);
        // A jump request lives for its frame only; the fighting state serves a sword request as
        // it enters.
        EXPECT_FALSE(w.hero->WasJumpPressed);
        // The std::string makes the search compare text; with a bare literal it would compare
        // pointers.
        const bool sword =
            std::find(c.buttons.begin(), c.buttons.end(), std::string("Sword")) != c.buttons.end();
        EXPECT_FALSE(w.hero->WasAttackPressed);
        EXPECT_EQ(fights, sword ? 1 : 0);
    }
}

TEST_F(HeroControllerTest, AtTimeScaleZeroTheFrameReadsNothingAndAPressedJumpIsLost) {
    Ground(-20, 20, 0);
    MakeHero({0, 0, 0});
    const Vector3 before = Position();
    // The time scale is static and not part of the hero, so it is set back to 1 below before
    // frames are stepped again.
    engine::Time::SetTimeScale(0);
    HoldRight();
    Press("Jump");
    Press("Sword");
    EXPECT_FALSE(hero->WasJumpPressed);
    EXPECT_FALSE(hero->WasAttackPressed);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    engine::Time::SetTimeScale(1);
    // The axis must be released before the next frame. Otherwise the hero would start to run, and
    // the idle check could no longer show that the jump was dropped.
    ReleaseAxis();
    h.Step();
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);  // the jump was not kept
    EXPECT_NEAR(Position().x, before.x, 1e-4);
}

TEST_F(HeroControllerTest, OnScreenButtonsSetTheRequestsAndTheFightButtonRaisesItsEvent) {
    Ground(-20, 20, 0);
    MakeHero({0, 0, 0});
    int fights = 0;
    hero->OnFightUsedDelegate.Add([&] { ++fights; });
    // The request and the event are both expected straight from the call, without a frame in
    // between.
    hero->RegisterFightButton();
    EXPECT_TRUE(hero->WasAttackPressed);
    EXPECT_EQ(fights, 1);
    // Cleared by hand because a sword request beats a jump in the same frame, and the next step
    // has to show the jump.
    hero->WasAttackPressed = false;
    hero->RegisterJumpButton();
    h.Step();
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterJump);
    EXPECT_FALSE(hero->WasJumpPressed);
}

TEST_F(HeroControllerTest, RidesAnElevatorItStandsOnUntilItIsParentedElsewhere) {
    engine::GameObject* a = Ground(-2, 1, 0, "Elevator");
    engine::GameObject* b = Ground(1, 4, 0, "Elevator");
    Ground(4, 20, 0);
    MakeHero({0, 0, 0});
    EXPECT_EQ(hero->GetTransform()->Parent(), a->GetTransform());
    // Carried along with its platform.
    a->GetTransform()->SetPosition(a->GetTransform()->Position() + Vector3(0.5f, 0, 0));
    // No frame has been stepped since the platform moved: the hero follows purely as the child of
    // its transform.
    EXPECT_NEAR(Position().x, 0.5f, 1e-4);
    // Walking onto the next elevator does not re-parent it.
    HoldRight();
    // The first platform now reaches x = 1.5 and overlaps the second, which begins at 1. The
    // assertion below makes sure that the walk ended on the second one before the parent is
    // compared.
    h.Step(12);
    ASSERT_EQ(Controller()->GroundedTo(), b->GetTransform());
    EXPECT_EQ(hero->GetTransform()->Parent(), a->GetTransform());
}

TEST_F(HeroControllerTest, PlainGroundIsNoRideAndTheRotationIsResetEveryFrame) {
    Ground(-20, 20, 0);
    MakeHero({0, 0, 0});
    EXPECT_EQ(hero->GetTransform()->Parent(), nullptr);
    // Tilted by hand so that the upright rotation after the step can only come from the reset.
    hero->GetTransform()->SetEulerAngles({0, 0, 30});
    h.Step();
    EXPECT_NEAR(hero->GetTransform()->Rotation().z, 0, 1e-6);
    EXPECT_FLOAT_EQ(hero->LastNotGroundedTime, 0);
}

TEST(HeroControllerCases, GravityGrowsWithTheTimeInTheAirOnceTheHeroFalls) {
    struct Case {
        float vy;
        float airTime;
        float factor;  // of Gravity x dt
    };
    // The factor is 1 until the fall speed reaches 0.5, and from there (air time + 0.5) squared.
    // At -0.5 with 1 s it is 1.5 squared, 2.25; at -3 with 2 s it is 2.5 squared, 6.25. The row
    // with 0.5 s gives 1 under either rule, and the row with 3 s shows that air time alone changes
    // nothing.
    for (const Case& c : {Case{-0.4f, 1, 1}, Case{0, 3, 1}, Case{-0.5f, 1, 2.25f},
                          Case{-3, 0.5f, 1}, Case{-3, 2, 6.25f}}) {
        SCOPED_TRACE(c.vy);
        HeroWorld w;
        w.MakeHero({0, 50, 0});  // nothing below
        w.hero->Velocity = {0, c.vy, 0};
        // Set by hand and followed directly by Move, so no frame can add air time and the formula
        // sees exactly the value of the row.
        w.hero->NotGroundedTime = c.airTime;
        w.hero->Move(0);
        EXPECT_NEAR(w.hero->Velocity.y, c.vy + -25 * c.factor * w.Dt(), 1e-3);
    }
}

TEST(HeroControllerCases, MoveBlendsTheHorizontalSpeedByGroundOrAirDamping) {
    for (bool grounded : {true, false}) {
        SCOPED_TRACE(grounded);
        HeroWorld w;
        if (grounded) w.Ground(-50, 50, 0);
        w.MakeHero({0, grounded ? 0.0f : 50.0f, 0});
        ASSERT_EQ(w.Controller()->IsGrounded(), grounded);
        w.hero->Velocity = {8, 0, 0};
        w.hero->Move(0);
        // The damping rates: 20 on the ground, and in the air the 5 that InitialInAirDamping
        // starts with.
        const float rate = grounded ? 20 : 5;
        // The speed moves towards its target by the fraction rate x dt. With a target of 0 and a
        // frame of 1/30 s, 8 would drop to about 2.67 on the ground and 6.67 in the air. This line
        // does not clamp the fraction, so it suits only frames of up to 0.05 s on the ground.
        EXPECT_NEAR(w.hero->Velocity.x, 8 - 8 * rate * w.Dt(), 1e-3);
        // Move(1) approaches RunSpeed at the same rate.
        const float vx = w.hero->Velocity.x;
        w.hero->Move(1);
        EXPECT_NEAR(w.hero->Velocity.x, vx + (8 - vx) * engine::Mathf::Clamp01(rate * w.Dt()),
                    1e-3);
    }
}

TEST(HeroControllerCases, AWallWithinReachOrABlockedSideStopsTheHorizontalSpeed) {
    struct Case {
        const char* name;
        float wallFace;  // from the hero's centre; 0 = none
        float vx;
        bool canRight, canLeft;
        bool stopped;
    };
    // Only a block on the side the hero moves to counts: the fourth row has its left side blocked
    // and still keeps its speed to the right.
    const std::vector<Case> cases = {
        {"wall 0.35 ahead", 0.35f, 6, true, true, true},
        {"wall 1.5 ahead", 1.5f, 6, true, true, false},
        {"right blocked", 0, 6, false, true, true},
        {"left blocked, moving right", 0, 6, true, false, false},
        {"left blocked, moving left", 0, -6, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        w.Ground(-50, 50, 0);
        if (c.wallFace != 0) w.Wall(c.wallFace, 0, 5);
        w.MakeHero({0, 0, 0});
        w.hero->CanMoveRight = c.canRight;
        w.hero->CanMoveLeft = c.canLeft;
        w.hero->Velocity = {c.vx, 0, 0};
        // The input points the same way as the speed, so a free hero goes from 6 towards 8 and
        // stays above the 5 checked below. Only a wall or a blocked side can bring it to 0.
        w.hero->Move(c.vx > 0 ? 1.0f : -1.0f);
        if (c.stopped) {
            EXPECT_FLOAT_EQ(w.hero->Velocity.x, 0);
        } else {
            EXPECT_GT(std::fabs(w.hero->Velocity.x), 5);
        }
    }
}

TEST(HeroControllerCases, InputTurnsTheHeroExceptWhileFightingOrHandlingABox) {
    struct Case {
        Transition state;  // requested from idle; NullTransition stays idle
        float s;
        float facing;
        float expected;
    };
    // No input keeps the facing, and fighting and box handling keep it even against the input. On
    // ice Move still turns the hero; it is MoveWithInertia that does not.
    const std::vector<Case> cases = {
        {Transition::NullTransition, 1, -1, 1},      {Transition::NullTransition, -1, 1, -1},
        {Transition::NullTransition, 0, -1, -1},     {Transition::CharacterFight, -1, 1, 1},
        {Transition::CharacterBoxHandle, 1, -1, -1}, {Transition::CharacterIce, -1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::ToString(c.state) + " " + std::to_string(c.s));
        HeroWorld w;
        w.Ground(-50, 50, 0);
        w.MakeHero({0, 0, 0});
        game::Utils::SetGlobalScale(w.hero->GetTransform(), {c.facing, 1, 1});
        if (c.state != Transition::NullTransition) w.hero->SetTransition(c.state);
        w.hero->Move(c.s);
        // Read as world scale, the counterpart of SetGlobalScale above, so a scaled parent would
        // not distort the comparison.
        EXPECT_FLOAT_EQ(w.hero->GetTransform()->LossyScale().x, c.expected);
    }
}

TEST_F(HeroControllerTest, OnIceTheGroundSpeedKeepsItsInertiaAndTheControllerVelocityIsNotTaken) {
    Ground(-50, 50, 0);
    MakeHero({0, 0, 0});
    hero->Velocity = {3, 0, 0};
    // Without input there is no damping at all: the full speed of 3 remains, where Move(0) would
    // have slowed it.
    hero->MoveWithInertia(0);  // slides
    EXPECT_FLOAT_EQ(hero->Velocity.x, 3);
    EXPECT_NEAR(hero->Velocity.y, -25 * Dt(), 1e-4);  // gravity builds up while sliding
    // The target here is 16 and the fraction dt x 0.5, so a frame of 1/30 s would raise 3 to about
    // 3.22. The first call left a fall speed of 25 x dt, which has to reach 0.5 for the gravity
    // rule expected below; that takes a frame of at least 0.02 s.
    hero->MoveWithInertia(1);
    EXPECT_NEAR(hero->Velocity.x, 3 + (16 - 3) * Dt() * 0.5f, 1e-4);
    // Already falling faster than 0.5: the air-time rule, (0 + 0.5)^2.
    EXPECT_NEAR(hero->Velocity.y, -25 * Dt() - 25 * 0.25f * Dt(), 1e-4);
    EXPECT_FLOAT_EQ(hero->GetTransform()->LossyScale().x, 1);
    hero->MoveWithInertia(-1);
    EXPECT_FLOAT_EQ(hero->GetTransform()->LossyScale().x, 1);  // the ice state turns it itself
}

TEST_F(HeroControllerTest, ADashMovesTheHeroOnTopOfItsStateForItsTime) {
    Ground(-50, 50, 0);
    MakeHero({0, 0, 0});
    const float x0 = Position().x;
    hero->DashActivation(0.2f, 1);
    EXPECT_GT(Position().x, x0);  // the first step happens at once
    // The 0.2 s of the dash must still be running after three frames and be over after seven, so
    // both counts depend on the frame time of the fixture.
    h.Step(3);
    EXPECT_EQ(hero->RunningSequenceCount(), 1);
    h.Step(4);
    EXPECT_EQ(hero->RunningSequenceCount(), 0);
    EXPECT_GT(Position().x, x0 + 0.5f);
}

TEST_F(HeroControllerTest, TheIceSpeedKeeperHoldsTheSpeedUntilGroundedOutsideIceAndJump) {
    Ground(-50, 50, 0);
    MakeHero({0, 0, 0});
    // The negative speed shows that the keeper takes the magnitude: -12 becomes a RunSpeed of 12.
    hero->Velocity = {-12, 0, 0};
    hero->OnIceActivatedCoeffitient = 1;
    hero->SetTransition(Transition::CharacterIce);
    // The sequence runs up to its first wait within this call, which is why RunSpeed is already 12
    // before any step.
    hero->StartSequence("IceInertiaSpeedAdjuster", hero->IceInertiaSpeedAdjuster());
    EXPECT_FLOAT_EQ(hero->RunSpeed, 12);
    h.Step(3);
    EXPECT_FLOAT_EQ(hero->RunSpeed, 12);
    // On the ground and no longer in the ice state, the keeper has to restore the usual 8 in the
    // next frame and then end.
    hero->SetTransition(Transition::CharacterIdle);
    h.Step();
    EXPECT_FLOAT_EQ(hero->RunSpeed, 8);
    EXPECT_EQ(hero->RunningSequenceCount(), 0);
}

TEST_F(HeroControllerTest, AShotFromIdleEntersTheShootingState) {
    Ground(-50, 50, 0);
    MakeHero({0, 0, 0});
    int shots = 0;
    hero->OnPlayerShootDelegate.Add([&] { ++shots; });
    Press("Shoot");  // the first shot of a level waits for the delay after its start
    EXPECT_EQ(shots, 0);
    h.StepSeconds(0.2f);
    Press("Shoot");
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterShoot);
    // Track 2 belongs to the shots fired while running; a shot from idle has a state of its own
    // and leaves it empty.
    EXPECT_EQ(Track(2), "");
}

TEST_F(HeroControllerTest, RunningShotsPlayOnTrackTwoOneAtATimeAndNotWithinTheDelay) {
    Ground(-100, 100, 0);
    MakeHero({0, 0, 0});
    int shots = 0;
    hero->OnPlayerShootDelegate.Add([&] { ++shots; });
    // Gets past the delay at the start of a level, which would otherwise swallow the first shot.
    h.StepSeconds(0.3f);
    HoldRight();
    h.Step();
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterRun);
    hero->RegisterShootButton();
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(Track(2), "22_shot_running_hand_only");
    Skeleton()->State()->GetCurrent(2)->SetTimeScale(0.5f);  // the arm outlasts the delay
    EXPECT_EQ(Track(0), "02_run");
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterRun);
    // The arm points straight ahead while the shot plays.
    EXPECT_EQ(hero->ShootArmBone->Mode(), engine::BoneFollowerMode::Override);
    EXPECT_NEAR(hero->ShootArmBone->GetTransform()->Right().x, 1, 1e-4);

    // 0.4 s is beyond the 0.3 s delay, so the refusal that follows can only come from the arm
    // animation still playing.
    h.StepSeconds(0.4f);
    hero->RegisterShootButton();  // the first shot still plays
    EXPECT_EQ(shots, 1);
    // An interruption ends the shot; the next request then passes once the delay is over.
    Skeleton()->State()->SetAnimation(2, "e_nothing", false);
    EXPECT_EQ(Track(2), "");
    EXPECT_EQ(hero->ShootArmBone->Mode(), engine::BoneFollowerMode::Follow);
    hero->RegisterShootButton();
    EXPECT_EQ(shots, 2);
    // Frees the track again, so that this time nothing but the delay can refuse the request.
    Skeleton()->State()->SetAnimation(2, "e_nothing", false);
    h.Step();
    hero->RegisterShootButton();  // within 0.3 s of the last
    EXPECT_EQ(shots, 2);
    h.StepSeconds(0.3f);
    hero->RegisterShootButton();
    EXPECT_EQ(shots, 3);
}

TEST_F(HeroControllerTest, ACompletedJumpAnimationSwitchesToTheFallLoop) {
    Ground(-50, 50, 0);
    MakeHero({0, 0, 0});
    // Started by hand on a standing hero and not looped. No real jump is involved, so the fall
    // loop has to come from the completion of this animation.
    Skeleton()->State()->SetAnimation(0, "20_jump_hit", false);
    h.StepSeconds(0.3f);
    EXPECT_EQ(Track(0), "06_fall_loop");
}

TEST(HeroControllerCases, TheEndOfTheLedgeClimbStandsTheHeroAboveItsBodyBone) {
    for (bool groundBelow : {false, true}) {
        SCOPED_TRACE(groundBelow);
        HeroWorld w;
        w.MakeHero({0, 10, 0});  // in the air, beside a ledge
        // Added after the spawn, with its surface at 11, one unit above the feet and beginning
        // half a unit to the right.
        if (groundBelow) w.Ground(0.5f, 5, 11);
        Vector3 body;
        Vector3 position;
        bool ended = false;
        // This listener hears the whole state, the one further down only the climb entry.
        // Comparing position with body + 1 requires the bone to be read before the hero is moved
        // and the hero after it, so keep both registrations as they are. Reading inside the
        // callback also keeps later work in the frame out of the result.
        w.Skeleton()->State()->Complete.Add([&](engine::TrackEntry* e) {
            if (e->AnimationName() == "08_edge_climbing") {
                position = w.Position();
                ended = true;
            }
        });
        // Speed and air time start away from zero so that the zeros checked at the end prove a
        // reset.
        w.hero->Velocity = {3, -4, 0};
        w.hero->NotGroundedTime = 0.05f;
        engine::TrackEntry* climb =
            w.Skeleton()->State()->SetAnimation(0, "08_edge_climbing", false);
        // The body bone as it stands at the end of the climb.
        climb->Complete.Add(
            [&](engine::TrackEntry*) { body = w.hero->BodyBoneTransform->Position(); });
        // Leaves the loop in the very frame the climb ends; further frames would let gravity and
        // air time build up again.
        for (int i = 0; i < 20 && !ended; ++i) w.h.Step();
        ASSERT_TRUE(ended);
        if (groundBelow) {
            EXPECT_NEAR(w.Position().y, 11 + 0.9f, 0.01f);  // warped onto the ledge
        } else {
            EXPECT_NEAR(position.x, body.x, 1e-4);
            EXPECT_NEAR(position.y, body.y + 1, 1e-4);
        }
        EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
        // Entered idle at once: on the ledge's ground it stands, in the air it balances.
        EXPECT_EQ(w.Track(0), groundBelow ? "01_idle" : "09_edge_standing");
        EXPECT_FALSE(w.hero->WasJumpPressed);
        EXPECT_FLOAT_EQ(w.hero->NotGroundedTime, 0);
        EXPECT_FLOAT_EQ(w.hero->Velocity.x, 0);
        EXPECT_FLOAT_EQ(w.hero->Velocity.y, 0);
        // Expected in both cases, even where no ground lies beneath the hero.
        EXPECT_TRUE(w.Controller()->IsGrounded());
    }
}

TEST(HeroControllerCases, SkeletalEventsAreDispatchedByTheirNamesInOrder) {
    struct Case {
        const char* animation;
        const char* shootEventName;
        int shells;
    };
    // The last row names the sword's own event as the shoot event. Because the sword's names are
    // tested first, no shell may appear.
    for (const Case& c :
         {Case{"e_shoot", "shoot", 1}, Case{"e_nothing", "shoot", 0}, Case{"e_sword", "shoot", 0},
          // The sword's names are tested first.
          Case{"e_sword", "sword_on", 0}}) {
        SCOPED_TRACE(c.animation);
        HeroWorld w;
        w.Ground(-50, 50, 0);
        w.MakeHero({0, 0, 0});
        w.hero->ShootEventName = c.shootEventName;
        // Facing left, so that the -1 checked on each shell shows it takes the hero's direction.
        game::Utils::SetGlobalScale(w.hero->GetTransform(), {-1, 1, 1});
        // Counted before the event: the total may grow by exactly the number of shells, so any
        // other object left behind fails the test.
        const std::size_t objects = engine::Engine::Current().Objects().size();
        w.Skeleton()->State()->SetAnimation(3, c.animation, false);
        w.h.Step(2);
        EXPECT_EQ(w.Count("Shot"), c.shells);
        int copies = 0;
        for (auto& go : engine::Engine::Current().Objects()) {
            // The template has the same name prefix as its copies and is told apart by its
            // pointer.
            if (go->IsAlive() && go->Name().rfind("Bullet", 0) == 0 && go.get() != w.shell) {
                ++copies;
                EXPECT_TRUE(go->ActiveSelf());
                EXPECT_FLOAT_EQ(go->GetTransform()->LocalScale().x, -1);
                Vector3 barrel = w.hero->GunBarrelTransform->Position();
                EXPECT_NEAR(go->GetTransform()->Position().y, barrel.y, 0.1f);
            }
        }
        EXPECT_EQ(copies, c.shells);
        EXPECT_EQ(engine::Engine::Current().Objects().size(), objects + c.shells);
    }
}

TEST_F(HeroControllerTest, MaterialsSharedWithTheLevelForgetTheHerosPositionWhenItGoes) {
    Ground(-50, 50, 0);
    MakeHero({0, 0, 0});
    auto platforms = engine::Material::Create("Sprites/Default");
    // Any position other than zero will do; without it the zeros checked below would prove
    // nothing.
    platforms->SetVector("_CharacterPosition", engine::Vector4(3, 4, 0, 0));
    hero->PlatformsMaterial = platforms;
    // The hero pointer must not be used after this. The material outlives the hero because the
    // test holds its own reference.
    engine::Destroy(hero->GetGameObject());
    h.Step();
    EXPECT_FLOAT_EQ(platforms->GetVector("_CharacterPosition").x, 0);
    EXPECT_FLOAT_EQ(platforms->GetVector("_CharacterPosition").y, 0);
    EXPECT_EQ(FSMCharacterControl::Instance.Get(), nullptr);
}

TEST_F(HeroControllerTest, ASnapshotRefillsTheHeroAndARestorePutsItBackAtItsStart) {
    Ground(-50, 50, 0);
    MakeHero({0, 0, 0});
    auto* menu = h.Create("SaveLoad")->AddComponent<game::SaveLoadMenu>();
    h.Step();
    // Emptied by hand to show that taking the snapshot itself refills the hero, to 2 lives and 1
    // hit point.
    hero->Lives = 0;
    hero->HitPoints = 0;
    menu->SaveGame(false);
    EXPECT_EQ(hero->Lives, 2);
    EXPECT_EQ(hero->HitPoints, 1);

    HoldRight();
    h.Step(10);
    ReleaseAxis();
    // Changed after the snapshot was taken, and the load still has to put the hero here: the place
    // comes from StartPosition as it stands at the restore.
    hero->StartPosition = {-3, 0.9f, 0};
    // A stale height in one constraint, which the restore has to overwrite.
    hero->RightFootIkConstraint->LastHitY = 7;
    menu->LoadGame(false);
    EXPECT_NEAR(Position().x, -3, 1e-4);
    EXPECT_NEAR(Position().y, 0.9f, 1e-4);
    // The expected height is 0.9 - 5/30, about 0.733, for every leg constraint, including the one
    // that held 7.
    hero->ForEachLegConstraint([](game::CustomGroundConstraint& c) {
        // Set to the hero's height, then moved towards the ground by one skeleton step.
        EXPECT_NEAR(c.LastHitY, 0.9f - 5 * (1 / 30.0f), 1e-3);
    });
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_EQ(Track(0), "01_idle");
    EXPECT_TRUE(h.Log().Contains(
        "SaveLoadMenu.ClearScene: there is no HUD in the scene; its part is skipped"));
    EXPECT_FALSE(h.Log().Contains("there is no hero in the scene"));

    // The additional snapshot keeps the hero's lives and gives them back on its restore.
    hero->Lives = 1;
    menu->SaveGame(true);
    // The stored count is the refilled 2 and not the 1 set just before the call.
    EXPECT_EQ(menu->Lives, 2);
    hero->Lives = 0;
    hero->HitPoints = 0;
    // The hero was emptied again above, so the 2 lives can only come back through the restore.
    menu->LoadGame(true);
    EXPECT_EQ(hero->Lives, 2);
    EXPECT_EQ(hero->HitPoints, 1);
}

}  // namespace
