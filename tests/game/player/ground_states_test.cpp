/*
 * Checks the hero's idle and running states on flat ground, at edges, beside walls and on slopes.
 * Each scenario builds a new HeroWorld, so no case inherits state or sounds from the one before.
 * The hero is driven either by input and stepped frames or directly by SetTransition, and the
 * outcome is read from the state id, the animation on track 0, the recorded sounds and the flags
 * of the four leg constraints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/math.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/custom_ground_constraint.hpp"
#include "tests/game/player/hero_fixture.hpp"

namespace {

using engine::Vector3;
using game::StateID;
using game::Transition;
using hero_test::HeroWorld;

// The order is left leg, left foot, right foot, right leg. The expected lists are compared
// position by position, so a change of order here must be made in them too.
std::vector<bool> EdgeFlags(const game::FSMCharacterControl& hero) {
    return {hero.LeftLegIkConstraint->NeedsAdditional, hero.LeftFootIkConstraint->NeedsAdditional,
            hero.RightFootIkConstraint->NeedsAdditional,
            hero.RightLegIkConstraint->NeedsAdditional};
}

TEST(GroundStates, AWallWithinOneUnitKeepsTheHeroStandingAndStopsARun) {
    {
        // The state is read only after the tenth frame; the zero count of "Run_start" also rules
        // out a run that began and ended in between.
        HeroWorld w;
        w.Ground(-20, 20, 0);
        w.Wall(0.8f, 0, 5);
        w.MakeHero({0, 0, 0});
        w.HoldRight();
        w.h.Step(10);
        EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
        EXPECT_EQ(w.Count("Run_start"), 0);
    }
    HeroWorld w;
    w.Ground(-20, 20, 0);
    w.Wall(4, 0, 5);
    w.MakeHero({0, 0, 0});
    w.HoldRight();
    w.h.Step();
    ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterRun);
    EXPECT_EQ(w.Count("Run_start"), 1);
    // Stops in the frame the run ends, so the gap below is measured there. The cap of 60 keeps a
    // hero that never stops from hanging the test.
    for (int i = 0; i < 60 && w.hero->CurrentStateID() == StateID::CharacterRun; ++i) w.h.Step();
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
    // Measured from the hero's centre: the run has to end with x from 3 up to just under 3.7.
    const float gap = 4 - w.Position().x;
    EXPECT_LE(gap, 1);
    EXPECT_GT(gap, 0.3f);
}

TEST(GroundStates, WalkingOffAnEdgeFallsOnlyAfterATenthOfASecondWithoutGround) {
    for (bool running : {true, false}) {
        SCOPED_TRACE(running);
        HeroWorld w;
        engine::GameObject* ground = w.Ground(-20, 1, 0);
        w.MakeHero({0, 0, 0});
        const StateID state = running ? StateID::CharacterRun : StateID::CharacterIdle;
        if (running) {
            w.HoldRight();
            w.h.Step();
        } else {
            // A standing hero cannot walk over the end at x = 1, so the ground itself is removed.
            engine::Destroy(ground);  // its platform drops away
        }
        float lastAirTime = 0;
        for (int i = 0; i < 60 && w.hero->CurrentStateID() == state; ++i) {
            // Sampled before each step, so after the loop it holds the air time of the last frame
            // still spent in the old state. The two checks below thus enclose the 0.1 s limit from
            // both sides.
            lastAirTime = w.hero->NotGroundedTime;
            w.h.Step();
        }
        EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
        EXPECT_GT(w.hero->NotGroundedTime, 0.1f);
        EXPECT_LE(lastAirTime, 0.1f);
    }
}

TEST(GroundStates, AJumpPressedJustAfterLeavingTheGroundStillRequestsTheJump) {
    HeroWorld w;
    engine::GameObject* ground = w.Ground(-20, 20, 0);
    w.MakeHero({0, 0, 0});
    engine::Destroy(ground);
    w.h.Step(2);
    ASSERT_GT(w.hero->NotGroundedTime, 0);
    ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
    w.Press("Jump");
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
    // A fall also ends in CharacterJump, but only past 0.1 s. An air time still within that limit
    // shows that the button caused the change.
    EXPECT_LE(w.hero->NotGroundedTime, 0.1f);
}

// Only a landing (from a jump or a mushroom launch) plays "Landing".
TEST(GroundStates, EnteringIdleAfterAJumpOrAMushroomLaunchIsALanding) {
    struct Case {
        Transition from;
        int landings;
    };
    for (const Case& c :
         {Case{Transition::CharacterJump, 1}, Case{Transition::CharacterMushroom, 1},
          Case{Transition::CharacterRun, 0}, Case{Transition::CharacterFight, 0},
          Case{Transition::CharacterIdle, 0}}) {
        SCOPED_TRACE(game::ToString(c.from));
        HeroWorld w;
        w.Ground(-20, 20, 0);
        w.MakeHero({0, 0, 0});
        // Spawning has already entered idle once, so its sounds must not be counted.
        w.sounds.clear();
        w.hero->SetTransition(c.from);
        w.hero->SetTransition(Transition::CharacterIdle);
        EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
        EXPECT_EQ(w.Count("Landing"), c.landings);
        if (c.landings > 0) {
            EXPECT_EQ(w.sounds.back(), "Landing|plain|0|0");
        }
    }
}

TEST(GroundStates, StandingAtAnEdgeBalancesWithTheFrontFootReachingDown) {
    struct Case {
        const char* name;
        float groundEnd;  // the ground runs from -20 to here
        float facing;
        const char* animation;
        std::vector<bool> flags;  // left leg, left foot, right foot, right leg
    };
    // The first two rows place the limit of the edge test between 0.5 and 0.8 ahead. The third has
    // the same end as the first, but the hero looks along the ground.
    const std::vector<Case> cases = {
        {"edge 0.5 ahead on the right", 0.5f, 1, "09_edge_standing", {false, false, true, true}},
        {"ground 0.8 ahead", 0.8f, 1, "01_idle", {true, true, true, true}},
        {"facing left, ground behind", 0.5f, -1, "01_idle", {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        w.Ground(-20, c.groundEnd, 0);
        w.MakeHero({0, 0, 0});
        // The sign of the x scale is the facing. It is set after the spawn, so idle has to be
        // entered again for the edge test to use it.
        game::Utils::SetGlobalScale(w.hero->GetTransform(), {c.facing, 1, 1});
        w.sounds.clear();
        // Re-entered through its own transition: the leaving step clears, the entering sets.
        w.hero->SetTransition(Transition::CharacterIdle);
        EXPECT_EQ(w.Track(0), c.animation);
        EXPECT_EQ(EdgeFlags(*w.hero), c.flags);
        const bool edge = std::string(c.animation) == "09_edge_standing";
        EXPECT_EQ(w.Count("balance_"), edge ? 1 : 0);
        if (edge) {
            EXPECT_EQ(w.sounds.back(), "balance_|range|1|3");
        }
        // Leaving idle clears all four.
        w.hero->SetTransition(Transition::CharacterRun);
        EXPECT_EQ(EdgeFlags(*w.hero), (std::vector<bool>{false, false, false, false}));
    }
}

TEST(GroundStates, IdleEnteredInTheAirSkipsTheEdgeTest) {
    HeroWorld w;
    w.MakeHero({0, 20, 0});
    w.hero->SetTransition(Transition::CharacterIdle);
    EXPECT_EQ(w.Track(0), "01_idle");
    EXPECT_EQ(EdgeFlags(*w.hero), (std::vector<bool>{true, true, true, true}));
}

// The run animation follows the slope so that the hero always runs "up" uphill.
TEST(GroundStates, TheRunAnimationFollowsTheSlopeWhicheverWayTheHeroFaces) {
    struct Case {
        float degrees;
        float input;
        const char* animation;
    };
    const std::vector<Case> cases = {
        {20, 1, "03_run_up"},   {20, -1, "04_run_down"}, {-20, 1, "04_run_down"},
        {-20, -1, "03_run_up"}, {10, 1, "02_run"},       {-10, -1, "02_run"},
        {14, 1, "02_run"},      {-14, 1, "02_run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " " + std::to_string(c.input));
        HeroWorld w;
        w.Slope(-10, 20, c.degrees);  // the hero stands on its middle
        // Height of the slope at x = 0, ten units from its start: 20 degrees gives about 3.64, so
        // the hero spawns at about 3.89.
        const float y = 10 * std::tan(c.degrees * engine::kDeg2Rad);
        w.MakeHero({0, y + 0.25f, 0});  // drops onto it
        w.input->SetAxis("Horizontal", c.input);
        w.h.Step(4);
        ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterRun);
        EXPECT_NEAR(w.Controller()->SlopeAngle(), c.degrees, 1e-3);
        EXPECT_EQ(w.Track(0), c.animation);
    }
}

}  // namespace
