/*
 * Drives the hero through jumps, double jumps, ice jumps, air attacks and ledge climbs, and checks
 * state, speed, position, animation track, sounds and log after chosen frames. Every test but the
 * last builds a fresh HeroWorld, lays the ground if it needs any, makes the hero, then acts on it
 * by a scripted button press or a direct SetTransition. The two routes differ in timing: a
 * transition acts at once with no frame stepped, while a press runs through the hero's own update.
 * The last test loads the demo scene into a bare harness instead. Frame counts in the loops are
 * upper bounds, so a hero that never arrives fails an expectation instead of hanging the run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/fsm_state.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/player/ledge_grab.hpp"
#include "game/world/camera_follow_square.hpp"
#include "tests/game/player/hero_fixture.hpp"

namespace {

using engine::Vector3;
using game::StateID;
using game::Transition;
using hero_test::HeroWorld;

// √(2 × 25 × 3) with the default Gravity and JumpHeight.
const float kTakeOff = std::sqrt(150.0f);

engine::LayerMask MapMask() {
    return engine::Layers::GetMask({"Map"});
}

// A solid box from (x0, y0) to (x1, y1).
engine::GameObject* Block(HeroWorld& w, float x0, float x1, float y0, float y1,
                          const char* tag = "Untagged", const char* layer = "Map") {
    // Corners become a centre and a size: x from 0.35 to 5 and y from -1 to 2.5 give the centre
    // (2.675, 0.75) and the size (4.65, 3.5). Pass the smaller coordinate first, or the size comes
    // out negative.
    engine::GameObject* go = w.h.Create("Block");
    go->SetLayer(std::string_view(layer));
    go->SetTag(tag);
    go->GetTransform()->SetPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
    go->AddComponent<engine::BoxCollider2D>()->SetSize({x1 - x0, y1 - y0});
    return go;
}

// The ice state, entered the way the ice enters it, keeping the hero's speed.
void EnterIce(HeroWorld& w) {
    w.hero->OnIceActivatedCoeffitient = 1;
    w.hero->SetTransition(Transition::CharacterIce);
}

// Two transitions in a row with no frame between them, so the hero has not yet moved on the ice
// when the jump begins, and position and speed can be compared with the values before the call.
void EnterIceJump(HeroWorld& w) {
    EnterIce(w);
    w.hero->SetTransition(Transition::CharacterJumpIce);
}

// Steps until the hero's state is `state` (at most `frames` frames); whether it got there.
bool StepUntil(HeroWorld& w, StateID state, int frames = 120) {
    // The state is read before each step, so a hero already in the wanted state costs no frame.
    // The comparison after the loop also covers a state reached on the very last step.
    for (int i = 0; i < frames && w.hero->CurrentStateID() != state; ++i) w.h.Step();
    return w.hero->CurrentStateID() == state;
}

engine::CharacterController2D* Controller(HeroWorld& w) {
    return w.hero->Controller.Get();
}

TEST(JumpingStates, TheStateTableOfJumpingClimbingAndJumpingFromIceIsTheirRowsInFull) {
    struct Case {
        StateID state;
        std::vector<Transition> row;
    };
    using T = Transition;
    const std::vector<Case> cases = {
        {StateID::CharacterJump,
         {T::CharacterIdle, T::CharacterDmgd, T::CharacterClimb, T::CharacterJump,
          T::CharacterLiana, T::CharacterMushroom, T::CharacterShoot, T::CharacterIce,
          T::CharacterSpit}},
        {StateID::CharacterClimb, {T::CharacterIdle, T::CharacterDmgd}},
        {StateID::CharacterJumpIce,
         {T::CharacterIdle, T::CharacterDmgd, T::CharacterClimb, T::CharacterLiana,
          T::CharacterMushroom, T::CharacterShoot, T::CharacterIce, T::CharacterJump}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(game::ToString(c.state));
        HeroWorld w;
        w.Ground(-20, 20, 0);
        w.MakeHero({0, 0, 0});
        // Each state is reached by a route that the tables allow: climbing is requested from
        // jumping, whose row contains CharacterClimb, and the ice jump from the ice.
        if (c.state == StateID::CharacterJumpIce) {
            EnterIceJump(w);
        } else {
            w.hero->SetTransition(T::CharacterJump);
            if (c.state == StateID::CharacterClimb) w.hero->SetTransition(T::CharacterClimb);
        }
        ASSERT_EQ(w.hero->Fsm->CurrentState()->ID(), c.state);
        // Walks the numeric values 13 to 27 of Transition and expects an output state exactly for
        // those in the row, so both a missing and a surplus entry fail. A transition numbered
        // outside this range is not checked; widen the bounds when one is added, and keep the enum
        // values contiguous for the cast.
        for (int t = 13; t <= 27; ++t) {
            const auto trans = static_cast<Transition>(t);
            const bool accepted = std::find(c.row.begin(), c.row.end(), trans) != c.row.end();
            EXPECT_EQ(w.hero->Fsm->CurrentState()->GetOutputState(trans) != StateID::NullStateID,
                      accepted)
                << game::ToString(trans);
        }
    }
}

TEST(JumpingStates, AJumpTakesOffAtTheTakeOffSpeedFallsAndLandsBackInIdle) {
    HeroWorld w;
    w.Ground(-20, 20, 0);
    w.MakeHero({0, 0, 0});
    // Forgets what was played while the hero was being set up, so that the exact list below holds
    // the jump's sound alone.
    w.sounds.clear();
    w.Press("Jump");
    ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
    EXPECT_EQ(w.Track(0), "05_jump");
    ASSERT_EQ(w.sounds, (std::vector<std::string>{"Jump_|range|1|2"}));
    // The take-off speed, then one frame of gravity before the first move.
    EXPECT_NEAR(w.hero->Velocity.y, kTakeOff - 25 * w.Dt(), 1e-3);

    float peak = 0;
    bool fellInLoop = false;
    // Ninety frames are three seconds at 1/30 s, far more than one jump takes. Subtracting 0.9,
    // the height of the hero's centre above its feet, turns the position into the height of the
    // feet. The fall animation is latched in a flag because landing replaces it with the idle one
    // before the loop ends.
    for (int i = 0; i < 90 && w.hero->CurrentStateID() == StateID::CharacterJump; ++i) {
        w.h.Step();
        peak = std::max(peak, w.Position().y - 0.9f);
        fellInLoop = fellInLoop || w.Track(0) == "06_fall_loop";
    }
    // JumpHeight 3, less what the frame steps of 1/30 s lose.
    EXPECT_GT(peak, 2.7f);
    EXPECT_LT(peak, 3.0f);
    EXPECT_TRUE(fellInLoop);
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_EQ(w.Track(0), "01_idle");
    EXPECT_EQ(w.Count("Landing"), 1);
    EXPECT_NEAR(w.Position().y, 0.9f, 0.01f);
}

TEST(JumpingStates, OneDoubleJumpPerAirtime) {
    HeroWorld w;
    w.Ground(-20, 20, 0);
    w.MakeHero({0, 0, 0});
    w.sounds.clear();
    w.Press("Jump");
    // Six frames into the jump the hero is still rising, so the second press comes in the air and
    // not on the ground.
    w.h.Step(6);
    w.Press("Jump");
    EXPECT_EQ(w.Track(0), "07_double_jump");
    EXPECT_EQ(w.Count("Jump_double"), 1);
    EXPECT_EQ(w.sounds.back(), "Jump_double|plain|0|0");
    // The full take-off speed replaces whatever speed was left; it is not added to it. Unlike the
    // ground jump, whose first frame already ends about 0.83 slower (25 × 1/30), the double jump's
    // frame ends at exactly this speed.
    EXPECT_FLOAT_EQ(w.hero->Velocity.y, kTakeOff);
    EXPECT_FLOAT_EQ(w.hero->NotGroundedTime, 0);  // the falling acceleration starts over
    EXPECT_FLOAT_EQ(w.hero->LastNotGroundedTime, engine::Time::GameTime());

    w.h.Step(6);
    const float vy = w.hero->Velocity.y;
    w.Press("Jump");  // a third press does nothing
    EXPECT_EQ(w.Count("Jump_double"), 1);
    // Gravity alone acted during the press, so the speed must have dropped; another double jump
    // would have raised it to the take-off speed again.
    EXPECT_LT(w.hero->Velocity.y, vy);

    ASSERT_TRUE(StepUntil(w, StateID::CharacterIdle));
    EXPECT_EQ(w.Count("Landing"), 1);
    // Landed: a new airtime with its own double jump.
    w.Press("Jump");
    // One "Jump_" from each of the two ground jumps. The "Jump_double" in between is not included,
    // so Count matches the whole sound name and not its beginning.
    EXPECT_EQ(w.Count("Jump_"), 2);
    w.h.Step(3);
    w.Press("Jump");
    EXPECT_EQ(w.Count("Jump_double"), 2);
}

// How the jumping state is entered decides the animation, the speed, the sound and whether a
// double jump is left.
TEST(JumpingStates, EnteringFromTheGroundTheAirALianaOrAMushroom) {
    // One way into the jumping state and what it must produce. When takeOff is false the vertical
    // speed must stay as it was before the transition.
    struct Case {
        const char* name;
        std::vector<Transition> before;  // requested first, from idle
        bool inTheAir;
        const char* animation;
        bool takeOff;
        int jumpSounds;
        int doubleSoundsOnEntering;
    };
    using T = Transition;
    const std::vector<Case> cases = {
        {"from the ground", {}, false, "05_jump", true, 1, 0},
        {"off a liana", {T::CharacterRun, T::CharacterLiana}, false, "05_jump", true, 0, 0},
        {"after a mushroom launch", {T::CharacterMushroom}, false, "07_double_jump", true, 0, 1},
        {"walked off an edge", {}, true, "06_fall_loop", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        if (!c.inTheAir) w.Ground(-20, 20, 0);
        // For the walked-off edge there is no ground at all and the hero starts at height 40, so
        // nothing can land it during the few frames of the case.
        w.MakeHero({0, c.inTheAir ? 40.0f : 0.0f, 0});
        for (T t : c.before) w.hero->SetTransition(t);
        // Cleared after the preparatory transitions and before the tested one, so sounds made by
        // running, the liana or the mushroom state are not counted. The speed is read at the same
        // point for the same reason.
        w.sounds.clear();
        const float vy = w.hero->Velocity.y;
        w.hero->SetTransition(T::CharacterJump);
        ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
        EXPECT_EQ(w.Track(0), c.animation);
        EXPECT_FLOAT_EQ(w.hero->Velocity.y, c.takeOff ? kTakeOff : vy);
        EXPECT_EQ(w.Count("Jump_"), c.jumpSounds);
        EXPECT_EQ(w.Count("Jump_double"), c.doubleSoundsOnEntering);

        // The first press in the air is the double jump, unless the launch already was one.
        w.h.Step(3);
        w.Press("Jump");
        // The total is one in all the cases: either the entry played it and the press adds
        // nothing, or the entry was silent and the press plays it.
        EXPECT_EQ(w.Count("Jump_double"), 1);
        // Exact equality is intended. A double jump sets the speed to the take-off value in the
        // press frame, whereas after a mushroom launch the press is ignored and several frames of
        // gravity have already lowered it.
        EXPECT_EQ(w.hero->Velocity.y == kTakeOff, c.doubleSoundsOnEntering == 0);
    }
}

// Every jump leaves what the hero stood on: the "SwitchableColliders" layer for good, one-way
// platforms for the frame, and a riding platform, which it is lifted off first.
TEST(JumpingStates, AJumpLeavesTheGroundItStoodOn) {
    // The ice jump lifts the hero by 0.3 from either kind of ground, the ordinary jump only from
    // an elevator. The last field says whether a parent attached in mid-air is gone one frame
    // later.
    struct Case {
        const char* name;
        bool fromIce;
        const char* groundTag;
        float lift;
        bool airborneRideDetached;
    };
    const std::vector<Case> cases = {
        {"jump from an elevator", false, "Elevator", 0.3f, true},
        {"jump from plain ground", false, "Untagged", 0, true},
        {"ice jump from plain ground", true, "Untagged", 0.3f, false},
        {"ice jump from an elevator", true, "Elevator", 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        w.Ground(-20, 20, 0, c.groundTag);
        w.MakeHero({0, 0, 0});
        // Widens the mask to two layers first, so that finding only "Map" after the jump proves
        // the other layer was removed.
        Controller(w)->SetPlatformMask(engine::Layers::GetMask({"Map", "SwitchableColliders"}));
        const bool elevator = std::string(c.groundTag) == "Elevator";
        ASSERT_EQ(w.hero->GetTransform()->Parent() != nullptr, elevator);
        const float y = w.Position().y;
        if (c.fromIce) {
            EnterIceJump(w);
        } else {
            w.hero->SetTransition(Transition::CharacterJump);
        }
        // No frame has run since the transition, so this difference is the lift itself, without
        // any movement from the take-off speed.
        EXPECT_NEAR(w.Position().y, y + c.lift, 1e-4);
        EXPECT_EQ(w.hero->GetTransform()->Parent(), nullptr);
        EXPECT_FALSE(w.hero->Platform);
        EXPECT_EQ(Controller(w)->PlatformMask(), MapMask());
        EXPECT_TRUE(Controller(w)->IgnoreOneWayPlatformsThisFrame());

        // Back on the ground (riding the elevator again), then a jump pressed in play: in the
        // air the hero is not re-parented, and something that parents it there is undone by
        // the jumping state's next frame, not by the ice jump's.
        ASSERT_TRUE(StepUntil(w, StateID::CharacterIdle));
        w.h.Step();
        ASSERT_EQ(w.hero->GetTransform()->Parent() != nullptr, elevator);
        if (c.fromIce) w.hero->SetTransition(Transition::CharacterIce);
        w.Press("Jump");
        ASSERT_EQ(w.hero->CurrentStateID(),
                  c.fromIce ? StateID::CharacterJumpIce : StateID::CharacterJump);
        w.h.Step(3);
        // Guards the next check: on the ground, riding logic could change the parent and hide what
        // the jumping state does with it.
        ASSERT_FALSE(Controller(w)->IsGrounded());
        EXPECT_EQ(w.hero->GetTransform()->Parent(), nullptr);
        engine::GameObject* carrier = w.h.Create("Carrier");
        w.hero->GetTransform()->SetParent(carrier->GetTransform(), true);
        w.h.Step();
        EXPECT_EQ(w.hero->GetTransform()->Parent() == nullptr, c.airborneRideDetached);
    }
}

TEST(JumpingStates, AirAttacksComeAtMostEveryFourTenthsOfASecondAndAWaitingPressOutlivesTheJump) {
    // With JumpHeight 0.3 the take-off speed is √15, about 3.87, and at a gravity of 25 the flight
    // lasts about 0.31 s, less than the 0.4 s between attacks. The default jump stays up for
    // nearly a second, long enough for the second attack.
    for (bool lowJump : {false, true}) {
        SCOPED_TRACE(lowJump ? "low jump: lands before the second attack" : "high jump");
        HeroWorld w;
        w.Ground(-20, 20, 0);
        w.MakeHero({0, 0, 0});
        if (lowJump) w.hero->JumpHeight = 0.3f;
        w.h.StepSeconds(0.5f);
        w.Press("Jump");
        w.h.Step();
        w.Press("Sword");
        ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
        EXPECT_EQ(w.Track(0), "20_jump_hit");
        EXPECT_FALSE(w.hero->WasAttackPressed);
        const float first = engine::Time::GameTime();

        // The second press must fall inside the 0.4 s interval: 0.3 s plus the frame of the press
        // is about 0.33 s. The low jump waits only 0.1 s so that the hero is still in the air when
        // the button goes down.
        w.h.StepSeconds(lowJump ? 0.1f : 0.3f);
        w.Press("Sword");  // within 0.4 s: it waits
        EXPECT_TRUE(w.hero->WasAttackPressed);
        if (lowJump) {
            // Landed with the press still waiting: idle serves it with the fighting state.
            ASSERT_TRUE(StepUntil(w, StateID::CharacterFight, 30));
            EXPECT_EQ(w.Count("Landing"), 1);
        } else {
            // WasAttackPressed stays set while the press waits and is cleared when the attack
            // starts, so the loop ends on the frame of the second attack.
            for (int i = 0; i < 30 && w.hero->WasAttackPressed; ++i) w.h.Step();
            EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
            EXPECT_FALSE(w.hero->WasAttackPressed);
            EXPECT_EQ(w.Track(0), "20_jump_hit");
            const float waited = engine::Time::GameTime() - first;
            EXPECT_GT(waited, 0.4f);
            // The attack can only start on a frame boundary, so it may come up to one frame late.
            // At 1/30 s twelve frames make 0.4 s, and the first frame to read more than that is
            // the twelfth or the thirteenth, depending on rounding; the last term absorbs float
            // error.
            EXPECT_LE(waited, 0.4f + w.Dt() + 1e-4f);
        }
    }
}

// The ice jump keeps the speed the hero had on the ice, whatever the input, which only turns it
// round. A hero standing still on the ice with the ice speed keeper's RunSpeed of 0 jumps
// straight up.
TEST(JumpingStates, AnIceJumpKeepsTheIceSpeedAndTheInputOnlyTurnsTheHero) {
    // The speed and RunSpeed differ in the first two cases (12 against 8), so a jump that took its
    // speed from RunSpeed would be noticed. With input 0 the hero keeps facing right.
    struct Case {
        float vx;
        float runSpeed;
        float input;
        float facing;
    };
    for (const Case& c : {Case{12, 8, -1, -1}, Case{12, 8, 0, 1}, Case{-6, 6, 1, 1},
                          Case{0, 0, 1, 1}, Case{0, 0, -1, -1}}) {
        SCOPED_TRACE(std::to_string(c.vx) + " " + std::to_string(c.runSpeed) + " " +
                     std::to_string(c.input));
        HeroWorld w;
        // Wider than in the other tests: at 12 units a second, with a double jump on the way, the
        // hero travels well over ten units before it lands.
        w.Ground(-100, 100, 0);
        w.MakeHero({0, 0, 0});
        w.hero->RunSpeed = c.runSpeed;
        // Set before the ice is entered, because the ice jump must take over the speed the hero
        // already has.
        w.hero->Velocity = {c.vx, 0, 0};
        w.sounds.clear();
        const float y = w.Position().y;
        EnterIceJump(w);
        ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterJumpIce);
        EXPECT_NEAR(w.Position().y, y + 0.3f, 1e-4);
        EXPECT_EQ(w.Track(0), "05_jump");
        EXPECT_FLOAT_EQ(w.hero->Velocity.y, kTakeOff);
        EXPECT_EQ(w.sounds, (std::vector<std::string>{"Jump_|range|1|2"}));

        w.input->SetAxis("Horizontal", c.input);
        w.h.Step(6);
        EXPECT_NEAR(w.hero->Velocity.x, c.vx, 1e-3);
        EXPECT_FLOAT_EQ(w.hero->GetTransform()->LossyScale().x, c.facing);
        // When speed and RunSpeed are both 0, a ratio of the two would be NaN, and one NaN in the
        // speed would carry over into the position.
        EXPECT_TRUE(std::isfinite(w.Position().x));
        // The double jump is that of the jumping state.
        w.Press("Jump");
        EXPECT_EQ(w.Track(0), "07_double_jump");
        EXPECT_FLOAT_EQ(w.hero->Velocity.y, kTakeOff);
        EXPECT_EQ(w.Count("Jump_double"), 1);

        ASSERT_TRUE(StepUntil(w, StateID::CharacterIdle));
        if (c.vx == 0) {
            EXPECT_NEAR(w.Position().x, 0, 1e-4);
        } else {
            // A positive product means that the hero landed on the side it was moving towards, for
            // either sign: a speed of -6 must end at a negative x.
            EXPECT_GT(w.Position().x * c.vx, 0);
        }
        EXPECT_NEAR(w.Position().y, 0.9f, 0.01f);
    }
}

// With Gravity at 25 instead of -25 the value under the root is -150, and its root would be NaN.
// The jump state must still be entered, with speed and position finite and the problem reported in
// the log.
TEST(JumpingStates, ATuningWithoutATakeOffSpeedKeepsTheVerticalSpeedAndSaysSo) {
    HeroWorld w;
    w.Ground(-20, 20, 0);
    w.MakeHero({0, 0, 0});
    w.hero->Gravity = 25;  // upwards: no real square root
    w.Press("Jump");
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
    EXPECT_TRUE(std::isfinite(w.hero->Velocity.y));
    EXPECT_TRUE(std::isfinite(w.Position().y));
    EXPECT_TRUE(w.h.Log().Contains(
        "FSMCharacterControl: Gravity and JumpHeight give no take-off speed; the jump keeps its "
        "vertical speed"));
}

// The hero hangs in the air at (0, 10), its box from 9.1 to 10.9; the cell height is 1.
TEST(JumpingStates, TheLedgeGrabNeedsAnEdgeInReachAFloorOnItAndRoomToStand) {
    struct BlockSpec {
        float x0, x1, y0, y1;
        const char* tag = "Untagged";
        const char* layer = "Map";
    };
    struct Case {
        const char* name;
        std::vector<BlockSpec> blocks;
        float facing;
        bool grab;
        // Meaningful only when a grab is expected; refused cases carry zeros and are checked
        // against the starting point instead.
        float x, y;  // where the hero hangs
    };
    // The hanging height follows the top of the edge: 10.5 gives 9.13 and 11.5 gives 10.13, each
    // 1.37 lower. Sideways the offset is not mirrored: 0.01 past the face when facing right, 0.19
    // past it when facing left. The two ceilings bracket the hero's height of 1.8: a gap of 1.9
    // (12.4 - 10.5) passes and one of 1.7 (12.2 - 10.5) does not.
    const std::vector<Case> cases = {
        {"an edge the low ray reaches", {{0.35f, 3, 5, 10.5f}}, 1, true, 0.36f, 9.13f},
        {"an edge only the middle ray reaches", {{0.35f, 3, 10.3f, 11.5f}}, 1, true, 0.36f, 10.13f},
        {"facing left", {{-3, -0.35f, 5, 10.5f}}, -1, true, -0.54f, 9.13f},
        {"a ceiling high enough",
         {{0.35f, 3, 5, 10.5f}, {0.4f, 3, 12.4f, 13}},
         1,
         true,
         0.36f,
         9.13f},
        {"a wall reaching above the head", {{0.35f, 3, 5, 13}}, 1, false, 0, 0},
        {"a pushable box", {{0.35f, 3, 5, 10.5f, "MobileBox"}}, 1, false, 0, 0},
        {"a breakable wall", {{0.35f, 3, 5, 10.5f, "Breakable"}}, 1, false, 0, 0},
        {"no floor on top of the edge", {{0.35f, 3, 5, 10.1f}}, 1, false, 0, 0},
        {"a ceiling too low to stand",
         {{0.35f, 3, 5, 10.5f}, {0.4f, 3, 12.2f, 13}},
         1,
         false,
         0,
         0},
        {"an edge out of reach", {{0.8f, 3, 5, 10.5f}}, 1, false, 0, 0},
        {"an edge on a layer the hero cannot cling to",
         {{0.35f, 3, 5, 10.5f, "Untagged", "Default"}},
         1,
         false,
         0,
         0},
        {"facing away from the edge", {{0.35f, 3, 5, 10.5f}}, -1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        // Made high up with no ground and put into the jumping state before being moved to the
        // test height. No frame is stepped from here to the call, so gravity cannot shift the hero
        // and the expected positions stay exact.
        w.MakeHero({0, 40, 0});
        w.hero->PlatformsToClingMask = MapMask();
        w.hero->SetTransition(Transition::CharacterJump);
        w.hero->GetTransform()->SetPosition({0, 10, 0});
        // The sign of the horizontal scale is the facing direction, which decides on which side
        // the edge is looked for.
        game::Utils::SetGlobalScale(w.hero->GetTransform(), {c.facing, 1, 1});
        for (const BlockSpec& b : c.blocks) Block(w, b.x0, b.x1, b.y0, b.y1, b.tag, b.layer);
        w.sounds.clear();

        EXPECT_EQ(game::TryLedgeGrab(*w.hero, w.hero->PlatformsToClingMask), c.grab);
        if (c.grab) {
            EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterClimb);
            EXPECT_NEAR(w.Position().x, c.x, 1e-3);
            EXPECT_NEAR(w.Position().y, c.y, 1e-3);
            EXPECT_EQ(w.Track(0), "08_edge_climbing");
            // Its first pose is shown at once.
            EXPECT_NEAR(w.Skeleton()->State()->GetCurrent(0)->TrackTime(), w.Dt(), 1e-5);
            EXPECT_EQ(w.sounds, (std::vector<std::string>{"hero_climb_|range|1|2"}));
            EXPECT_TRUE(w.h.Log().Contains(
                "CharacterClimbingState: there is no follow camera; no camera follows the "
                "climb"));
        } else {
            // A refused grab must leave no trace: same state, same position and no climbing sound.
            EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
            EXPECT_NEAR(w.Position().x, 0, 1e-5);
            EXPECT_NEAR(w.Position().y, 10, 1e-5);
            EXPECT_EQ(w.Count("hero_climb_"), 0);
        }
    }
}

// The ledge test does not run in the frame the hero leaves the ground: an edge placed in reach
// of that frame is passed by; the same edge placed one frame later is grabbed.
TEST(JumpingStates, NoLedgeTestInTheFrameTheHeroLeavesTheGround) {
    // With 1 the edge appears right after the press and the next frame must ignore it. With 2 one
    // more free frame goes by first, and the same edge must then be caught.
    for (int framesBeforeEdge : {1, 2}) {
        SCOPED_TRACE(framesBeforeEdge);
        HeroWorld w;
        w.Ground(-20, 20, 0);
        w.MakeHero({0, 0, 0});
        w.hero->PlatformsToClingMask = MapMask();
        w.Press("Jump");
        if (framesBeforeEdge == 2) w.h.Step();
        ASSERT_FALSE(Controller(w)->IsGrounded());
        // An edge that the low ray meets 0.35 above the hero's feet, with its top one unit
        // higher.
        const float feet = w.Position().y - 0.9f;
        // Placed relative to the feet as they are now, because the hero has risen further in the
        // second run; both runs thus meet the same geometry and differ only in timing.
        Block(w, 0.35f, 3, feet - 1, feet + 1.35f);
        w.h.Step();
        EXPECT_EQ(w.hero->CurrentStateID(),
                  framesBeforeEdge == 2 ? StateID::CharacterClimb : StateID::CharacterJump);
    }
}

TEST(JumpingStates, AJumpAtALedgeClimbsOntoItWithTheCameraOnTheBodyBone) {
    HeroWorld w;
    w.Ground(-20, 20, 0);
    // The face stands 0.35 to the right of the hero and the top is at 2.5, below the height of
    // nearly 3 that a jump reaches.
    Block(w, 0.35f, 5, -1, 2.5f);
    engine::GameObject* cameraObject = w.h.Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    auto* camera = cameraObject->AddComponent<game::CameraFollowSquare>();
    w.MakeHero({0, 0, 0});
    w.hero->PlatformsToClingMask = MapMask();
    ASSERT_EQ(camera->PlayerTransform.Get(), w.hero->GetTransform());
    w.sounds.clear();

    w.Press("Jump");
    ASSERT_TRUE(StepUntil(w, StateID::CharacterClimb, 20));
    EXPECT_EQ(w.Track(0), "08_edge_climbing");
    // The hero's own transform stands still while it climbs, so a camera left on it would not move
    // until the climb was over. The target and the bounds setting are both changed here and must
    // both be restored when idle returns.
    EXPECT_EQ(camera->PlayerTransform.Get(), w.hero->BodyBoneTransform.Get());
    EXPECT_FALSE(camera->ListenToBounds());
    const Vector3 hanging = w.Position();
    w.h.Step();
    // Code does not move the climbing hero.
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterClimb);
    EXPECT_NEAR(w.Position().x, hanging.x, 1e-5);
    EXPECT_NEAR(w.Position().y, hanging.y, 1e-5);
    EXPECT_FLOAT_EQ(w.hero->Velocity.y, 0);
    EXPECT_FLOAT_EQ(w.hero->NotGroundedTime, 0);
    // The controller counts as grounded while the hero hangs, and the airtime is held at zero, so
    // the climb does not build up falling speed.
    EXPECT_TRUE(Controller(w)->IsGrounded());

    ASSERT_TRUE(StepUntil(w, StateID::CharacterIdle, 20));
    // Past the face of the block and, below, 0.9 above its top: the hero's centre ends at 3.4,
    // standing on the ledge and not hanging beside it.
    EXPECT_GT(w.Position().x, 0.35f);
    EXPECT_NEAR(w.Position().y, 2.5f + 0.9f, 0.01f);
    EXPECT_TRUE(Controller(w)->IsGrounded());
    EXPECT_FLOAT_EQ(w.hero->Velocity.x, 0);
    EXPECT_FLOAT_EQ(w.hero->Velocity.y, 0);
    EXPECT_EQ(w.Track(0), "01_idle");
    EXPECT_EQ(camera->PlayerTransform.Get(), w.hero->GetTransform());
    EXPECT_TRUE(camera->ListenToBounds());
    EXPECT_EQ(w.Count("Jump_"), 1);
    EXPECT_EQ(w.Count("hero_climb_"), 1);
    EXPECT_EQ(w.Count("Landing"), 0);  // a climb is no landing

    // Ten more frames show that the position is stable: the hero neither slides off the edge nor
    // starts another climb.
    w.h.Step(10);
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_NEAR(w.Position().y, 2.5f + 0.9f, 0.01f);
}

// The demo level's hero with its own skeleton: the jump's animations, and a climb onto a block
// that ends standing on it.
TEST(JumpingStates, TheDemoHeroJumpsAndClimbsWithItsOwnAnimations) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("HeroTest"));
    // Lets the loaded scene run for a few frames before the resting position is recorded, since
    // the later heights are measured from it.
    h.Step(10);
    game::FSMCharacterControl* hero = game::FSMCharacterControl::Instance.Get();
    ASSERT_NE(hero, nullptr);
    const Vector3 start = hero->GetTransform()->Position();

    // Held for a single frame and released, so the button is down in one update only and cannot
    // trigger a second jump in the air.
    input.HoldButton("Jump");
    h.Step();
    input.ReleaseButton("Jump");
    EXPECT_EQ(hero->BodyAnimationName(), "05_jump");
    bool fellInLoop = false;
    for (int i = 0; i < 90 && hero->CurrentStateID() != StateID::CharacterIdle; ++i) {
        h.Step();
        fellInLoop = fellInLoop || hero->BodyAnimationName() == "06_fall_loop";
    }
    EXPECT_TRUE(fellInLoop);
    EXPECT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_NEAR(hero->GetTransform()->Position().y, start.y, 0.01f);

    // A block just ahead, two and a half units high.
    const float feet = start.y - 0.9f;
    engine::GameObject* block = h.Create("Block");
    block->SetLayer(std::string_view("Map"));
    // With a width of 4 the near face lies at start.x + 2.35 - 2, that is 0.35 ahead of the hero,
    // and with a height of 2.5 the top lies at feet + 2.5. These are the distances of the
    // fixture's ledge test.
    block->GetTransform()->SetPosition({start.x + 2.35f, feet + 1.25f, 0});
    block->AddComponent<engine::BoxCollider2D>()->SetSize({4, 2.5f});
    input.HoldButton("Jump");
    h.Step();
    input.ReleaseButton("Jump");
    for (int i = 0; i < 20 && hero->CurrentStateID() != StateID::CharacterClimb; ++i) h.Step();
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterClimb);
    // Allows twice the 20 frames given to the fixture's hero, as the climb here runs on the demo
    // skeleton's own animation.
    for (int i = 0; i < 40 && hero->CurrentStateID() != StateID::CharacterIdle; ++i) h.Step();
    ASSERT_EQ(hero->CurrentStateID(), StateID::CharacterIdle);
    h.Step(5);
    EXPECT_NEAR(hero->GetTransform()->Position().y, feet + 2.5f + 0.9f, 0.01f);
    EXPECT_GT(hero->GetTransform()->Position().x, start.x + 0.35f);
    EXPECT_EQ(hero->BodyAnimationName(), "01_idle");
    // The demo level has no follow camera; nothing else was logged.
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{
                  "CharacterClimbingState: there is no follow camera; no camera follows the "
                  "climb"}));
}

}  // namespace
