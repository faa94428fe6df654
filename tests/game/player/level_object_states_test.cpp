#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/foundation/fsm_types.hpp"
#include "game/player/character_mushroom_state.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/box_holder.hpp"
#include "game/world/deformer_help.hpp"
#include "game/world/liana.hpp"
#include "game/world/mushroom.hpp"
#include "game/world/slowing_dirt_builder.hpp"
#include "game/world/winter_ice.hpp"
#include "tests/game/player/combat_fixture.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::StateID;
using game::Transition;

// The hero's world with the level objects that take it over, each built the way a level holds
// it, and the loop sounds the hero requests ("name|on" or "name|off").
class LevelWorld : public combat_test::CombatWorld {
  public:
    std::vector<std::string> loops;

    game::FSMCharacterControl* MakeWalker(Vector3 feet = {0, 0, 0}) {
        MakeFighter(feet);
        hero->SoundLoopEvent().AddListener(
            [this](const std::string& name, bool on) {
                loops.push_back(name + (on ? "|on" : "|off"));
            },
            hero->GetGameObject());
        // Boxes are solid for the hero without being level geometry of the layer "Map" (which
        // stops a run a unit short).
        Controller()->SetPlatformMask(engine::Layers::GetMask({"Map", "ParticlesColliders"}));
        return hero;
    }

    // A pushable box of side 1 standing on the ground at x, with its wider trigger.
    game::BoxHolder* Box(float x) {
        engine::GameObject* go = h.Create("Box");
        go->SetTag("MobileBox");
        go->SetLayer(std::string_view("ParticlesColliders"));
        go->GetTransform()->SetPosition({x, 0.5f, 0});
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->SetFreezeRotation(true);
        auto* hard = go->AddComponent<engine::BoxCollider2D>();
        hard->SetSize({1, 1});
        auto* trigger = go->AddComponent<engine::BoxCollider2D>();
        trigger->SetSize({1.5f, 0.9f});
        trigger->SetIsTrigger(true);
        auto* box = go->AddComponent<game::BoxHolder>();
        box->HardCollider = hard;
        box->Rigidbody = body;
        return box;
    }

    // A liana whose collider runs from `bottom` to `top` at x.
    game::Liana* MakeLiana(float x, float bottom, float top) {
        engine::GameObject* go =
            Trigger("Liana", "Interactable Objects", {x, (bottom + top) / 2}, {0.4f, top - bottom});
        auto* liana = go->AddComponent<game::Liana>();
        liana->SoundName = "Climb_plant";
        return liana;
    }

    game::Mushroom* MakeMushroom(float x, float strength, float degrees = 0) {
        engine::GameObject* go = h.Create("Mushroom");
        go->GetTransform()->SetPosition({x, 0, 0});
        go->GetTransform()->SetEulerAngles({0, 0, degrees});
        auto* mushroom = go->AddComponent<game::Mushroom>();
        mushroom->Strength = strength;
        engine::GameObject* trigger = Trigger("Launch", "Untagged", {x, 1.8f}, {1.2f, 0.6f});
        trigger->GetTransform()->SetParent(go->GetTransform(), true);
        trigger->AddComponent<game::MushroomCollider>()->ConnectedMushroom = mushroom;
        return mushroom;
    }

    game::SlowingDirtBuilder* Dirt(float x0, float x1) {
        engine::GameObject* go =
            Trigger("Dirt", "Interactable Objects", {(x0 + x1) / 2, 0.5f}, {x1 - x0, 1});
        auto* dirt = go->AddComponent<game::SlowingDirtBuilder>();
        engine::GameObject* piece = h.Create("Footprint");
        piece->SetActive(false);
        auto* help = piece->AddComponent<game::DeformerHelp>();
        for (const char* name : {"First", "Second"}) {
            engine::GameObject* handle = h.Create(name);
            handle->GetTransform()->SetParent(piece->GetTransform(), false);
            (std::string(name) == "First" ? help->FirstPoint : help->SecondPoint) =
                handle->GetTransform();
        }
        dirt->DeformTemplate = piece;
        return dirt;
    }

    game::WinterIce* Ice(float x0, float x1) {
        engine::GameObject* go = Trigger("Ice", "Untagged", {(x0 + x1) / 2, 0.1f}, {x1 - x0, 0.4f});
        auto* body = go->AddComponent<engine::Rigidbody2D>();
        body->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* ice = go->AddComponent<game::WinterIce>();
        ice->Rigidbody = body;
        return ice;
    }

    // Frames until the hero's state is `state` (at most `frames`); whether it got there.
    bool Until(StateID state, int frames = 120) {
        for (int i = 0; i < frames && hero->CurrentStateID() != state; ++i) h.Step();
        return hero->CurrentStateID() == state;
    }
    int Loops(const std::string& entry) const {
        return static_cast<int>(std::count(loops.begin(), loops.end(), entry));
    }
};

TEST(LevelObjectStates, ABoxIsPushedAndPulledAndLetGoAfterHalfASecondWithoutInput) {
    LevelWorld w;
    w.MakeWalker();
    game::BoxHolder* box = w.Box(3);
    w.h.Step(5);
    w.HoldRight();
    ASSERT_TRUE(w.Until(StateID::CharacterBoxHandle, 60));
    EXPECT_EQ(w.hero->BoxToMove.Get(), box);
    const float boxX = box->GetTransform()->Position().x;
    const float heroX = w.Position().x;
    w.h.StepSeconds(0.5f);
    EXPECT_EQ(w.Track(0), "14_box_push");
    EXPECT_GT(box->GetTransform()->Position().x, boxX + 1);
    EXPECT_GT(w.Position().x, heroX + 1);
    // The hero follows at half input: the box's push speed is half the run speed.
    EXPECT_NEAR(box->Velocity().x, 4, 0.5f);
    EXPECT_EQ(w.Loops("Pushing|on"), 1);
    EXPECT_EQ(w.Loops("Pushing_Grass|on"), 1);
    EXPECT_FLOAT_EQ(w.hero->RightFootIkConstraint.Get()->castDistance, 0.2f);

    // Reversing pulls: the box comes along towards the hero's back.
    w.HoldLeft();
    const float pulledFrom = box->GetTransform()->Position().x;
    w.h.StepSeconds(0.3f);
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterBoxHandle);
    EXPECT_EQ(w.Track(0), "15_box_pull");
    EXPECT_LT(box->GetTransform()->Position().x, pulledFrom);
    EXPECT_FLOAT_EQ(w.hero->FacingSign(), 1);  // the hero never turns while it handles a box

    // Two pauses of 0.3 s add up past 0.5 s: the hero lets go.
    w.ReleaseAxis();
    w.h.StepSeconds(0.3f);
    EXPECT_EQ(w.Loops("Pushing|off"), 1);
    EXPECT_FLOAT_EQ(w.Skeleton()->TimeScale(), 0);  // the pose freezes
    w.HoldLeft();
    w.h.Step();
    w.ReleaseAxis();
    ASSERT_TRUE(w.Until(StateID::CharacterIdle, 30));
    EXPECT_EQ(w.hero->BoxToMove.Get(), nullptr);
    EXPECT_FLOAT_EQ(w.Skeleton()->TimeScale(), 1);
    EXPECT_FLOAT_EQ(w.hero->RightFootIkConstraint.Get()->castDistance, 0.6f);
    // Released, the box no longer follows the hero's push events.
    const float restX = box->GetTransform()->Position().x;
    w.hero->OnBoxedMoveDelegate.Raise(0.5f);
    EXPECT_FLOAT_EQ(box->GetTransform()->Position().x, restX);
}

TEST(LevelObjectStates, ABoxPushedIntoAResetZoneGoesBackToWhereItStarted) {
    LevelWorld w;
    w.MakeWalker();
    game::BoxHolder* box = w.Box(2);
    w.Trigger("Reset", "BoxReset", {5.5f, 0.5f}, {1, 1});
    w.h.Step(5);
    w.HoldRight();
    ASSERT_TRUE(w.Until(StateID::CharacterBoxHandle, 60));
    bool reset = false;
    float furthest = 0;
    for (int i = 0; i < 90 && !reset; ++i) {
        w.h.Step();
        const float x = box->GetTransform()->Position().x;
        furthest = std::max(furthest, x);
        reset = furthest > 4 && x < 2.5f;  // back at the start (and pushed on from there)
    }
    EXPECT_TRUE(reset);
}

TEST(LevelObjectStates, AHeroOnTopOfABoxNeverTakesIt) {
    LevelWorld w;
    w.MakeWalker();
    game::BoxHolder* box = w.Box(3);
    w.h.Step(5);
    w.hero->GetTransform()->SetPosition({3, 2.0f, 0});
    w.h.Step(20);
    w.HoldRight();
    w.h.Step(5);
    EXPECT_NE(w.hero->CurrentStateID(), StateID::CharacterBoxHandle);
    EXPECT_EQ(w.hero->BoxToMove.Get(), nullptr);
    (void)box;
}

TEST(LevelObjectStates, AWallLessThanAUnitBehindTheHeroBlocksThePull) {
    LevelWorld pull;
    pull.MakeWalker();
    game::BoxHolder* near = pull.Box(1.5f);
    pull.Wall(-1.5f, 0, 3);  // less than a unit behind the hero
    pull.h.Step(5);
    pull.HoldRight();
    ASSERT_TRUE(pull.Until(StateID::CharacterBoxHandle, 30));
    pull.HoldLeft();
    const float x = near->GetTransform()->Position().x;
    const float heroX = pull.Position().x;
    pull.h.Step(5);
    EXPECT_LT(pull.Position().x, heroX + 0.2f);
    EXPECT_LT(near->GetTransform()->Position().x, x + 0.2f);
}

TEST(LevelObjectStates, ALianaIsClimbedUpAndDownAndLetGoWithAJumpOrBelowItsBottom) {
    LevelWorld w;
    w.MakeWalker();
    game::Liana* liana = w.MakeLiana(3, 0.5f, 5);
    w.h.Step(3);  // the liana takes its parts after its first frame
    w.HoldRight();
    ASSERT_TRUE(w.Until(StateID::CharacterLiana, 60));
    EXPECT_EQ(w.hero->LianaToHandle.Get(), liana);
    EXPECT_NEAR(w.Position().x, 3 - 0.2f, 1e-4);  // on the liana's left side
    EXPECT_EQ(w.Loops("Climb_plant|on"), 1);
    EXPECT_FLOAT_EQ(w.hero->LeftLegIkConstraint.Get()->castDistance, 0);

    // Towards the liana climbs up at three units per second, without falling.
    const float y = w.Position().y;
    w.h.StepSeconds(0.5f);
    EXPECT_NEAR(w.Position().y, y + 1.5f, 0.1f);
    EXPECT_EQ(w.Track(0), "13_liana_moving_up");
    w.ReleaseAxis();
    w.h.StepSeconds(0.2f);
    EXPECT_EQ(w.Track(0), "12_liana_idle");
    EXPECT_EQ(w.Loops("Climb_plant|off"), 1);
    EXPECT_NEAR(w.Position().y, y + 1.5f, 0.1f);
    w.HoldLeft();
    w.h.StepSeconds(0.2f);
    EXPECT_EQ(w.Track(0), "13_liana_moving_down");
    EXPECT_LT(w.Position().y, y + 1.4f);

    // The jump off: a full jump from the liana, and the liana waits 0.3 s before it takes the
    // hero again.
    w.ReleaseAxis();
    w.sounds.clear();
    w.Press("Jump");
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
    EXPECT_EQ(w.Track(0), "05_jump");
    EXPECT_EQ(w.Count("Jump_"), 0);  // no jump sound off a liana
    EXPECT_NEAR(liana->LastLianaTime, engine::Time::GameTime(), 0.05f);
    EXPECT_GT(w.hero->Velocity.y, 10);
    w.h.Step(3);
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
}

TEST(LevelObjectStates, ALianaOverAGapLetsGoBelowItsBottomAndAtItsTopWhenTheCellIsFree) {
    LevelWorld w;
    w.MakeFighter({-60, 0, 0});  // no ground under the liana
    game::Liana* liana = w.MakeLiana(5, -3, 2);
    w.h.Step(3);
    w.hero->GetTransform()->SetPosition({4.5f, 0.5f, 0});
    w.hero->LianaToHandle = liana;
    w.hero->SetTransition(Transition::CharacterJump);
    w.hero->Velocity = Vector3::Zero();  // caught in mid-air
    w.hero->SetTransition(Transition::CharacterLiana);
    ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterLiana);
    // Climbing down through the bottom − 0.5 hands the hero to idle.
    w.HoldLeft();
    ASSERT_TRUE(w.Until(StateID::CharacterIdle, 200));
    EXPECT_LT(w.Position().y, -3.5f);

    // An empty cell above the top: reaching the top jumps out.
    w.ReleaseAxis();
    w.hero->GetTransform()->SetPosition({4.5f, 1.5f, 0});
    w.hero->SetTransition(Transition::CharacterJump);
    w.h.StepSeconds(0.35f);  // past the liana's wait
    w.hero->LianaToHandle = liana;
    w.hero->SetTransition(Transition::CharacterLiana);
    ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterLiana);
    w.HoldRight();
    ASSERT_TRUE(w.Until(StateID::CharacterJump, 60));
    EXPECT_GT(w.Position().y, 2);
}

TEST(LevelObjectStates, AMushroomLaunchesByItsStrengthAndTurnAndLandsAfterHalfASecond) {
    struct Case {
        float strength;
        float degrees;
        Vector2 velocity;
    };
    const float v0 = 15, v1 = std::sqrt(150.0f * 5);
    for (const Case& c : {Case{0, 0, {0, v0}}, Case{1, 0, {0, v1}},
                          Case{0, 30, {-v0 / 2, v0 * std::sqrt(3.0f) / 2}}}) {
        SCOPED_TRACE(std::to_string(c.strength) + " " + std::to_string(c.degrees));
        LevelWorld w;
        w.MakeWalker();
        int launches = 0;
        w.hero->OnMushroomJumpDelegate.Add([&] { ++launches; });
        w.MakeMushroom(3, c.strength, c.degrees);
        w.h.Step(2);
        w.hero->GetTransform()->SetPosition({3, 6, 0});
        ASSERT_TRUE(w.Until(StateID::CharacterMushroom, 60));
        // Measured after the launch frame's movement step (gravity of one frame).
        EXPECT_NEAR(w.hero->Velocity.x, c.velocity.x, 0.6f);
        EXPECT_NEAR(w.hero->Velocity.y, c.velocity.y - 25 * w.Dt(), 0.1f);
        EXPECT_EQ(launches, 1);
        EXPECT_EQ(w.Track(0), "05_jump");
        if (c.degrees != 0) {
            EXPECT_FLOAT_EQ(w.hero->InAirDamping, 0.5f);
        }
        w.sounds.clear();
        // Steered away, so that it does not land on the mushroom again.
        if (c.degrees == 0) w.HoldRight();
        ASSERT_TRUE(w.Until(StateID::CharacterIdle, 200));
        EXPECT_EQ(w.Count("Landing"), 1);
        EXPECT_FLOAT_EQ(w.hero->InAirDamping, 5);
    }
}

TEST(LevelObjectStates, ATuningWithoutALaunchSpeedKeepsTheSpeedAndSaysSo) {
    LevelWorld w;
    w.MakeWalker();
    w.hero->Gravity = 25;  // upwards: no real launch speed
    w.hero->MushroomToHandle = w.MakeMushroom(3, 0.5f);
    w.hero->Velocity = {1, 2, 0};
    w.hero->SetTransition(Transition::CharacterMushroom);
    ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterMushroom);
    EXPECT_FLOAT_EQ(w.hero->Velocity.y, 2);
    EXPECT_TRUE(
        w.h.Log().Contains("CharacterMushroomState: Gravity and JumpHeight give no "
                           "launch speed; the hero keeps its speed"));
}

TEST(LevelObjectStates, AJumpAfterAMushroomLaunchIsItsDoubleJump) {
    LevelWorld w;
    w.MakeWalker();
    w.MakeMushroom(3, 0);
    w.h.Step(2);
    w.hero->GetTransform()->SetPosition({3, 6, 0});
    ASSERT_TRUE(w.Until(StateID::CharacterMushroom, 60));
    w.h.Step(3);
    w.Press("Jump");
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJump);
    EXPECT_EQ(w.Track(0), "07_double_jump");
    w.h.Step(2);
    w.Press("Jump");
    EXPECT_EQ(w.Count("Jump_double"), 1);
}

TEST(LevelObjectStates, SlowingDirtWadesAtTwoLaysFootprintsAndHandsBackToRunning) {
    LevelWorld w;
    w.MakeWalker();
    w.hero->RunSpeed = 10;  // the scene's run speed; the dirt gives back the default
    game::SlowingDirtBuilder* dirt = w.Dirt(2, 8);
    w.h.Step(2);
    w.HoldRight();
    ASSERT_TRUE(w.Until(StateID::CharacterSlowingDirt, 60));
    EXPECT_EQ(w.hero->DirtBuilder.Get(), dirt);
    EXPECT_FLOAT_EQ(w.hero->RunSpeed, 2);
    EXPECT_EQ(w.Track(0), "10_dirt_walking");
    w.h.StepSeconds(0.6f);
    EXPECT_NEAR(w.hero->Velocity.x, 2, 0.05f);
    // Footprints come with the dirt step events, two at most.
    EXPECT_GE(dirt->Deformers.Count(), 1);
    EXPECT_LE(dirt->Deformers.Count(), 2);
    // A jump is never taken in the dirt.
    w.Press("Jump");
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterSlowingDirt);
    // Without input the walk freezes and the hero stops.
    w.ReleaseAxis();
    w.h.Step();
    EXPECT_FLOAT_EQ(w.Skeleton()->State()->GetCurrent(0)->TimeScale(), 0);
    w.HoldRight();
    ASSERT_TRUE(w.Until(StateID::CharacterRun, 400));
    EXPECT_FLOAT_EQ(w.hero->RunSpeed, 8);
    EXPECT_EQ(w.hero->DirtBuilder.Get(), nullptr);
    EXPECT_EQ(dirt->Deformers.Count(), 0);
}

TEST(LevelObjectStates, IceSlidesWithTheKeptSpeedSkatesAndSwingsWithoutLeavingIt) {
    LevelWorld w;
    w.MakeWalker();
    w.hero->OnIceActivatedCoeffitient = 1.25f;
    w.Ice(3, 40);
    w.h.Step(2);
    w.HoldRight();
    ASSERT_TRUE(w.Until(StateID::CharacterIce, 60));
    EXPECT_EQ(w.Track(0), "11_ice_skating");
    EXPECT_FLOAT_EQ(w.hero->RightLegIkConstraint.Get()->castDistance, 0.8f);
    // The speed of the run was multiplied on entering.
    EXPECT_GT(w.hero->Velocity.x, 8.5f);
    w.h.Step(2);
    EXPECT_EQ(w.Track(1), "19_hit_legs_only");

    // Without input the hero keeps sliding.
    w.ReleaseAxis();
    w.h.Step(2);
    const float speed = w.hero->Velocity.x;
    EXPECT_EQ(w.Track(1), "");
    w.h.Step(10);
    EXPECT_FLOAT_EQ(w.hero->Velocity.x, speed);
    EXPECT_GT(speed, 8);

    // A swing keeps the ice; a second press within 0.3 s waits.
    w.Press("Sword");
    EXPECT_EQ(w.Track(0), "16_hit_1");
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIce);
    w.h.Step();
    w.Press("Sword");
    EXPECT_TRUE(w.hero->WasAttackPressed);
    w.h.StepSeconds(0.35f);
    EXPECT_FALSE(w.hero->WasAttackPressed);

    // The ice jump keeps the ice speed in the air and lands on the ice again.
    w.Press("Jump");
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterJumpIce);
    w.h.Step(5);
    EXPECT_NEAR(w.hero->Velocity.x, speed, 0.05f);
    ASSERT_TRUE(w.Until(StateID::CharacterIce, 120));
}

TEST(LevelObjectStates, LeavingTheIceStandsTheHeroAgain) {
    LevelWorld w;
    w.MakeWalker();
    w.hero->OnIceActivatedCoeffitient = 1;
    w.Ice(2, 5);
    w.h.Step(2);
    w.HoldRight();
    ASSERT_TRUE(w.Until(StateID::CharacterIce, 60));
    // Without input the hero slides off the ice's end and stands.
    w.ReleaseAxis();
    ASSERT_TRUE(w.Until(StateID::CharacterIdle, 120));
    EXPECT_GT(w.Position().x, 4.5f);
    w.h.Step(2);
    EXPECT_FLOAT_EQ(w.hero->RunSpeed, 8);  // the ice speed keeper gave the run speed back
}

TEST(LevelObjectStates, TheSpitBlobHoldsTheHeroInPlaceAndItSwingsEveryThirdOfASecond) {
    LevelWorld w;
    w.MakeWalker();
    w.hero->SetTransition(Transition::CharacterSpit);
    ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterSpit);
    EXPECT_EQ(w.Track(0), "01_idle");
    const float x = w.Position().x;
    w.HoldRight();
    w.h.Step(10);
    EXPECT_NEAR(w.Position().x, x, 1e-4);
    w.Press("Sword");
    EXPECT_EQ(w.Track(0), "16_hit_1");
    w.h.Step();
    w.Press("Sword");
    EXPECT_TRUE(w.hero->WasAttackPressed);
    w.h.StepSeconds(0.35f);
    EXPECT_FALSE(w.hero->WasAttackPressed);
    // It accepts only idle and damage.
    w.hero->SetTransition(Transition::CharacterJump);
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterSpit);
    w.hero->SetTransition(Transition::CharacterIdle);
    EXPECT_EQ(w.hero->CurrentStateID(), StateID::CharacterIdle);
}

// Every state of the machine is reached through the transitions its row names.
TEST(LevelObjectStates, TheMachineHoldsAllFourteenStates) {
    LevelWorld w;
    w.MakeWalker();
    w.hero->OnIceActivatedCoeffitient = 1;
    w.hero->Lives = 5;
    using T = Transition;
    struct Case {
        std::vector<T> path;
        StateID state;
    };
    for (const Case& c :
         std::vector<Case>{{{T::CharacterIdle}, StateID::CharacterIdle},
                           {{T::CharacterRun}, StateID::CharacterRun},
                           {{T::CharacterJump}, StateID::CharacterJump},
                           {{T::CharacterDmgd}, StateID::CharacterDmgd},
                           {{T::CharacterFight}, StateID::CharacterFight},
                           {{T::CharacterShoot}, StateID::CharacterShoot},
                           {{T::CharacterJump, T::CharacterClimb}, StateID::CharacterClimb},
                           {{T::CharacterBoxHandle}, StateID::CharacterBoxHandle},
                           {{T::CharacterRun, T::CharacterLiana}, StateID::CharacterLiana},
                           {{T::CharacterMushroom}, StateID::CharacterMushroom},
                           {{T::CharacterSlowingDirt}, StateID::CharacterSlowingDirt},
                           {{T::CharacterIce}, StateID::CharacterIce},
                           {{T::CharacterSpit}, StateID::CharacterSpit},
                           {{T::CharacterIce, T::CharacterJumpIce}, StateID::CharacterJumpIce}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // From idle each time: every state accepts it.
        w.hero->SetTransition(T::CharacterIdle);
        for (T t : c.path) w.hero->SetTransition(t);
        EXPECT_EQ(w.hero->Fsm->CurrentState()->ID(), c.state);
    }
}

}  // namespace
