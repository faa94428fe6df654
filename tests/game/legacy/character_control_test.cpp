/*
 * Plays an earlier hero through simulated input, physics contacts and direct calls, and checks
 * movement, jumps, damage, shooting, attacks, pickups, boxes and ledges. Keys, axes and contacts
 * take effect as the world is stepped, while calls such as ApplyDamage, Shoot and Jump can be
 * checked straight after they return. Most expectations read the hero's public fields together
 * with the animation driver, the life markers, the log and the hits that recording enemies
 * collect. Timed effects, such as the shooting block or the camera pause, are stepped past before
 * their end is checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/legacy/camera_follow.hpp"
#include "game/legacy/checkpoint_controller.hpp"
#include "tests/game/legacy/legacy_fixture.hpp"

namespace {

using engine::KeyCode;
using game::Animations;
using game::CharacterControl;
using legacy_test::LegacyWorld;

// A hero standing on flat ground that reaches from x -30 to 30 with its top at y 0. His position
// is that of his centre, 0.9 above his feet, so tests that move him along the ground place him at
// y 0.9. The log is emptied after the set-up.
class EarlierHero : public ::testing::Test {
  protected:
    void SetUp() override {
        w.Ground(-30, 30, 0);
        w.MakeHero({0, 0, 0});
        w.h.Log().Clear();
    }
    // The index starts at 0, so Life(0) is the first marker.
    bool Life(int i) const { return w.lives[i]->ActiveSelf(); }
    LegacyWorld w;
};

TEST_F(EarlierHero, WakesAsTheOnlyHeroOnItsController) {
    CharacterControl* hero = w.hero;
    EXPECT_EQ(CharacterControl::Instance.Get(), hero);
    EXPECT_FLOAT_EQ(hero->Controller->SlopeLimit(), 50);
    // He was made with his feet at y 0, and the recorded start is his centre.
    EXPECT_NEAR(hero->StartPosition.y, 0.9f, 0.01f);
    EXPECT_TRUE(hero->Controller->IsGrounded());
    EXPECT_EQ(w.animation->CurrentAnimation, Animations::Idle);

    engine::GameObject* second = w.h.Create("Second hero");
    second->AddComponent<engine::CharacterController2D>();
    // The second hero is destroyed as its component is added, without a step in between, and
    // Instance keeps the first.
    second->AddComponent<CharacterControl>();
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(CharacterControl::Instance.Get(), hero);
}

TEST_F(EarlierHero, ArrowKeysWalkAndTurnAndReleasingThemIdles) {
    struct Case {
        KeyCode key;
        bool right;
    };
    for (Case c : {Case{KeyCode::RightArrow, true}, Case{KeyCode::LeftArrow, false}}) {
        // Taken anew for each key, since the second walk begins where the first one ended.
        const float x0 = w.Position().x;
        w.input->HoldKey(c.key);
        w.h.Step(15);
        EXPECT_EQ(w.FacingRight(), c.right);
        EXPECT_EQ(w.Position().x > x0, c.right);
        // 15 steps are half a second at 30 steps a second. At the full run speed of 8 that would
        // be 4 units, so 1.5 leaves room for speeding up.
        EXPECT_GT(std::abs(w.Position().x - x0), 1.5f);
        EXPECT_EQ(w.animation->CurrentAnimation, Animations::Walk);
        EXPECT_EQ(w.Track(), "Run");
        w.input->ReleaseKey(c.key);
        w.h.Step(3);
        EXPECT_EQ(w.animation->CurrentAnimation, Animations::Idle);
    }
    // The touch axis walks the same way.
    w.input->SetAxis("Horizontal", 1);
    w.h.Step(5);
    EXPECT_TRUE(w.FacingRight());
    EXPECT_FLOAT_EQ(w.hero->normalizedHorizontalSpeed, 1);
}

TEST_F(EarlierHero, TheDoubleJumpIsRefilledOnlyByAGroundedJump) {
    w.input->TapKey(KeyCode::UpArrow);
    w.h.Step();
    EXPECT_EQ(w.animation->CurrentAnimation, Animations::Jump);
    // sqrt(150) at take-off, less one frame of gravity.
    EXPECT_NEAR(w.hero->_velocity.y, std::sqrt(150.0f) - 25.0f / 30, 0.2f);
    w.h.Step(5);
    w.input->TapKey(KeyCode::UpArrow);
    w.h.Step();
    EXPECT_EQ(w.animation->CurrentAnimation, Animations::Jump_Second);
    EXPECT_TRUE(w.hero->wasSecondJump);
    // Without the second jump the speed would be down to about 6.4 by now: 11.4 after the take-off
    // frame, less six more frames of 25/30 each.
    EXPECT_GT(w.hero->_velocity.y, 10);
    w.h.Step(3);
    const float before = w.hero->_velocity.y;
    w.input->TapKey(KeyCode::UpArrow);
    w.h.Step();
    EXPECT_LT(w.hero->_velocity.y, before);  // a third jump adds nothing

    // Landing does not refill it: walking off an edge gives no double jump.
    w.h.Step(60);
    // Two seconds are enough to come down again; the edge case below is meaningful just when he
    // has really landed first.
    ASSERT_TRUE(w.hero->Controller->IsGrounded());
    // A floor 5 below the ground's level and past its edge at x 30, so he falls freely but not
    // without end.
    w.Block(31, -10, 60, -5);
    w.hero->GetTransform()->SetPosition({29.5f, 0.9f, 0});
    w.input->HoldKey(KeyCode::RightArrow);
    // Ten steps at a speed of 8 are about 2.7 units, enough to carry him from x 29.5 past the
    // edge.
    w.h.Step(10);
    ASSERT_FALSE(w.hero->Controller->IsGrounded());
    const float falling = w.hero->_velocity.y;
    w.input->TapKey(KeyCode::UpArrow);
    w.h.Step();
    // wasSecondJump is still set from the double jump, because landing alone does not clear it;
    // the key must therefore add no upward speed.
    EXPECT_LE(w.hero->_velocity.y, falling);
    EXPECT_NE(w.animation->CurrentAnimation, Animations::Jump_Second);
}

TEST_F(EarlierHero, ALongFallSquashesOnLandingAndLandsWhileWalking) {
    w.hero->GetTransform()->SetPosition({0, 8, 0});
    w.input->HoldKey(KeyCode::RightArrow);
    float lowest = 1;
    bool landed = false;
    // The squash comes and goes within the loop, so the smallest height is gathered frame by
    // frame. The drop of 7.1 units takes about 0.75 s at a gravity of 25, which leaves the rest of
    // the 2 s for landing and recovering.
    for (int i = 0; i < 60; ++i) {
        w.h.Step();
        lowest = std::min(lowest, w.hero->GetTransform()->LocalScale().y);
        landed = landed || w.h.Log().Contains("Run");
    }
    EXPECT_TRUE(w.h.Log().Contains("started jelly"));
    EXPECT_TRUE(w.h.Log().Contains("Falling"));
    EXPECT_LT(lowest, 0.97f);
    EXPECT_GE(lowest, 0.9f - 0.04f);  // at most 0.1 of the height (2 s of air count)
    EXPECT_FLOAT_EQ(w.hero->GetTransform()->LocalScale().y, 1);
    EXPECT_TRUE(landed);
}

TEST_F(EarlierHero, DamageTakesHitPointsAndLivesAndShowsThemOnTheMarkers) {
    // Hit points at or below 0 cost a life and refill to 50, and the excess is dropped: 50 less 60
    // gives 50 with one life fewer, not 40. With the last life gone there is no refill, so 20 less
    // 50 stays at -30. One life lights the second marker alone, two lives light the first and
    // second.
    struct Case {
        int lives, hitPoints, damage;
        bool blocked;
        int livesAfter, hitPointsAfter;
        bool alive;
        bool markers[3];
    };
    const Case cases[] = {
        {2, 50, 10, false, 2, 40, true, {true, true, false}},
        {2, 50, 50, false, 1, 50, true, {false, true, false}},
        {1, 20, 50, false, 0, -30, false, {false, false, false}},
        {3, 50, 60, false, 2, 50, true, {true, true, false}},
        {2, 50, 50, true, 2, 50, true, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lives) + " lives, damage " + std::to_string(c.damage) +
                     (c.blocked ? " blocked" : ""));
        w.hero->Lives = c.lives;
        w.hero->HitPoints = c.hitPoints;
        // The third case kills the hero, and a dead hero ignores damage, so he is revived for each
        // case.
        w.hero->IS_ALIVE = true;
        w.hero->SHOOTING_BLOCK = c.blocked;
        // Redraws the markers for the lives just written, so the blocked case does not inherit
        // those of the case before it.
        w.hero->ShowLives();
        w.hero->ApplyDamage(c.damage, {5, 0});
        EXPECT_EQ(w.hero->Lives, c.livesAfter);
        EXPECT_EQ(w.hero->HitPoints, c.hitPointsAfter);
        EXPECT_EQ(w.hero->IS_ALIVE, c.alive);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Life(i), c.markers[i]) << "marker " << i + 1;
        w.hero->SHOOTING_BLOCK = false;
        // Gives the knock-back of this hit time to move on before the next case.
        w.h.Step(10);
    }
}

TEST_F(EarlierHero, AHitTurnsTowardsItsSourceKnocksBackAndPausesTheCamera) {
    auto* follow = w.camera->AddComponent<game::CameraFollow>();
    w.h.Step();
    const float x0 = w.Position().x;
    // The second argument is where the damage comes from. A source at x -5 is to his left, so he
    // turns left and is pushed right.
    w.hero->ApplyDamage(10, {-5, 0});
    EXPECT_FALSE(w.FacingRight());
    EXPECT_EQ(w.animation->CurrentAnimation, Animations::RecievingDamage);
    EXPECT_TRUE(follow->isFollowBlocked);
    w.h.Step(6);
    EXPECT_GT(w.Position().x, x0 + 0.3f);  // pushed away from the source
    // Together with the six steps above, about 1.3 s have passed since the hit, by which time the
    // camera follows again.
    w.h.StepSeconds(1.1f);
    EXPECT_FALSE(follow->isFollowBlocked);

    // The last life: no knock-back, the death frame, and no more reaction to damage.
    w.hero->Lives = 1;
    w.hero->HitPoints = 1;
    w.hero->ApplyDamage(10, {5, 0});
    EXPECT_FALSE(w.hero->IS_ALIVE);
    EXPECT_EQ(w.FrameState(), "Death");
    w.hero->ApplyDamage(10, {5, 0});
    // 1 less 10 is -9; the second hit on the dead hero must not take it to -19.
    EXPECT_EQ(w.hero->HitPoints, -9);
}

TEST_F(EarlierHero, TheShotCostsALifeAndHurtsEveryEnemyInItsBoxAfterADelay) {
    // The two enemies stand on either side of the limit of the shot's box: x 15 is inside it, x 25
    // is beyond it.
    legacy_test::RecordingNpc* near = w.Npc({15, 5});
    legacy_test::RecordingNpc* far = w.Npc({25, 1});
    w.h.Step();

    w.hero->Lives = 1;
    w.hero->Shoot();
    EXPECT_EQ(w.hero->Lives, 1);  // needs two lives
    EXPECT_TRUE(near->hits.empty());

    w.hero->Lives = 2;
    w.hero->Shoot();
    EXPECT_EQ(w.hero->Lives, 1);
    EXPECT_TRUE(w.hero->SHOOTING_BLOCK);
    EXPECT_EQ(w.animation->CurrentAnimation, Animations::Shoot);
    // The enemy is told at once; the delay travels with the call as its second value, so no step
    // is needed before checking.
    ASSERT_EQ(near->hits.size(), 1u);
    EXPECT_EQ(near->hits[0].first, std::numeric_limits<int>::max());
    EXPECT_FLOAT_EQ(near->hits[0].second, 1.5f);
    EXPECT_TRUE(far->hits.empty());
    EXPECT_TRUE(Life(1));
    EXPECT_FALSE(Life(0));

    // Damage during the block is ignored entirely; the block ends after 2.5 s.
    w.hero->ApplyDamage(50, {1, 0});
    EXPECT_EQ(w.hero->Lives, 1);
    w.h.StepSeconds(2.6f);
    EXPECT_FALSE(w.hero->SHOOTING_BLOCK);

    // Airborne: refused.
    w.hero->Lives = 2;
    w.hero->GetTransform()->SetPosition({0, 6, 0});
    w.h.Step(2);
    w.hero->Shoot();
    EXPECT_EQ(w.hero->Lives, 2);
}

TEST_F(EarlierHero, AnEnemyTouchedFromTheSideHurtsOnceAndOneBelowIsStomped) {
    // The enemy's centre is at the hero's own height, so the touch counts as one from the side. It
    // deals 12, and 50 less 12 leaves 38.
    legacy_test::RecordingNpc* side = w.Npc({0.2f, 0.9f}, 12);
    w.h.StepPhysics(2);
    EXPECT_EQ(w.hero->HitPoints, 38);
    w.h.StepPhysics(10);  // staying: knock-backs without loss
    EXPECT_EQ(w.hero->HitPoints, 38);
    EXPECT_TRUE(side->hits.empty());
    // Removed so that its contact cannot disturb the stomp, and the wait lets the last knock-back
    // fade.
    engine::Destroy(side->GetGameObject());
    w.h.StepSeconds(0.5f);

    // His feet are at 3.3 less 0.9, which is 2.4, well above the enemy's centre at 1.5, so this
    // touch counts as a stomp.
    w.hero->GetTransform()->SetPosition({5, 3.3f, 0});
    legacy_test::RecordingNpc* below = w.Npc({5, 1.5f}, 12, {0.8f, 2});
    w.h.StepPhysics(2);
    ASSERT_FALSE(below->hits.empty());
    EXPECT_EQ(below->hits[0], std::make_pair(30, 0.0f));
    EXPECT_EQ(w.hero->HitPoints, 38);
    EXPECT_GT(w.hero->_velocity.y, 0);  // bounced up
    // The bounce does not use up the double jump.
    EXPECT_FALSE(w.hero->wasSecondJump);
}

TEST_F(EarlierHero, TouchedLevelObjectsAreTakenByTheirTags) {
    auto* checkpoints = w.h.Create("Checkpoints")->AddComponent<game::CheckpointController>();
    w.h.Step();
    // Starting from 4 shows that a soul adds to the count, giving 5, and that the checkpoint below
    // clears the whole count.
    checkpoints->SoulsCollected = 4;

    // Handles, because being taken destroys the object and the handle then turns empty.
    const engine::Handle<engine::GameObject> bean = w.Trigger("Bean", "Bean", {0, 0.9f});
    const engine::Handle<engine::GameObject> soul = w.Trigger("Soul 7", "Soul", {0, 0.9f});
    w.h.StepPhysics(2);
    EXPECT_EQ(w.hero->Beans, 1);
    EXPECT_FALSE(bean);
    EXPECT_FALSE(soul);
    EXPECT_EQ(checkpoints->SoulsCollected, 5);
    ASSERT_EQ(checkpoints->SoulsCollectedSinceCheckpoint.Count(), 1);
    EXPECT_EQ(checkpoints->SoulsCollectedSinceCheckpoint[0].Name, "Soul 7");
    EXPECT_TRUE(w.h.Log().Contains("onTriggerEnterEvent: Bean"));

    w.hero->GetTransform()->SetPosition({3, 0.9f, 0});
    const engine::Handle<engine::GameObject> checkpoint =
        w.Trigger("Checkpoint", "Checkpoint", {3, 0.9f});
    w.h.StepPhysics(2);
    EXPECT_FALSE(checkpoint);
    // The checkpoint makes the place where he stands his new start, and it is used up by the
    // touch.
    EXPECT_NEAR(w.hero->StartPosition.x, 3, 0.05f);
    EXPECT_EQ(checkpoints->SoulsCollected, 0);
    EXPECT_TRUE(checkpoints->SoulsCollectedSinceCheckpoint.Empty());

    // A hazard costs a whole life.
    w.hero->GetTransform()->SetPosition({6, 0.9f, 0});
    w.Trigger("Spikes", "DamageObject", {6, 0.9f});
    w.h.StepPhysics(2);
    // From 2 lives to 1, with the hit points refilled to 50 for the new life.
    EXPECT_EQ(w.hero->Lives, 1);
    EXPECT_EQ(w.hero->HitPoints, 50);
}

TEST_F(EarlierHero, ADarkZoneDimsTheLightAndLeavingItLightsItAgain) {
    engine::GameObject* dark = w.Trigger("Dark", "Untagged", {0, 0.9f}, {4, 4});
    w.h.StepSeconds(1);
    // This bound demands that the dimming got far enough within the second, and the next one that
    // it stopped there instead of going on to darkness.
    EXPECT_LE(w.light->Intensity(), 0.4f);
    EXPECT_GT(w.light->Intensity(), 0.3f);
    // Moving the zone away ends the contact just as walking out of it would, while the hero stays
    // put.
    dark->GetTransform()->SetPosition({20, 0.9f, 0});
    w.h.StepSeconds(1);
    EXPECT_GE(w.light->Intensity(), 0.8f);
    EXPECT_LT(w.light->Intensity(), 0.9f);
    EXPECT_TRUE(w.h.Log().Contains("onTriggerExitEvent: Dark"));
}

TEST_F(EarlierHero, ABoxIsPushedAtItsDistanceAndLetGoWhenStandingStill) {
    // The box overlaps him from the first, so the touch alone makes him take hold of it and halves
    // his run speed from 8 to 4.
    engine::GameObject* box = w.Trigger("Box", "MobileBox", {0.7f, 1.2f}, {1, 1});
    w.h.StepPhysics(2);
    ASSERT_EQ(w.hero->BoxToMove.Get(), box);
    EXPECT_FLOAT_EQ(w.hero->runSpeed, 4);

    w.input->HoldKey(KeyCode::RightArrow);
    w.h.Step(20);
    EXPECT_EQ(w.hero->BoxToMove.Get(), box);
    EXPECT_EQ(w.animation->CurrentAnimation, Animations::Push);
    EXPECT_NEAR(box->GetTransform()->Position().x - w.Position().x, 1.75f, 0.3f);
    // 20 steps at a speed of 4 are about 2.7 units. With the holding distance of 1.75 the box
    // would reach about 4.4, so 3 leaves room for speeding up.
    EXPECT_GT(box->GetTransform()->Position().x, 3);

    w.input->ReleaseKey(KeyCode::RightArrow);
    w.h.StepSeconds(1);
    EXPECT_FALSE(w.hero->BoxToMove);
    EXPECT_FLOAT_EQ(w.hero->runSpeed, 8);
    // Attacks are refused while a box is held; a jump releases it.
    w.hero->BoxToMove = box;
    // The held state is put together by hand, including the halved speed, so that letting go has
    // something to restore.
    w.hero->_scaleBlocked = true;
    w.hero->runSpeed = 4;
    w.hero->Attack();
    EXPECT_FALSE(w.hero->wasAttackClicked);
    w.hero->Jump(1);
    EXPECT_FALSE(w.hero->BoxToMove);
    EXPECT_FLOAT_EQ(w.hero->runSpeed, 8);
}

TEST(EarlierHeroLedge, AnAirborneHeroAtALedgeClimbsOverIt) {
    LegacyWorld w;
    w.Ground(-10, 10, -3);
    w.Block(0.5f, -3, 3, 2);  // a wall whose top is at 2
    // His feet are at 0.35 and his centre therefore at 1.25, below the wall's top and high above
    // the ground at -3, so he is airborne beside the ledge.
    w.MakeHero({0, 0.35f, 0}, 0);
    w.h.StepPhysics(1);
    ASSERT_TRUE(w.hero->IS_STICKY);
    EXPECT_EQ(w.FrameState(), "Climbing");
    EXPECT_NEAR(w.hero->_stickyDirectionOffset.x, 2.4f, 0.05f);
    // The field holds the place to climb to, not a distance: his centre at 1.25 plus 1.53 gives
    // 2.78.
    EXPECT_NEAR(w.hero->_stickyDirectionOffset.y, 1.25f + 1.53f, 0.05f);
    w.h.StepSeconds(1);
    EXPECT_FALSE(w.hero->IS_STICKY);
    EXPECT_GE(w.Position().x, 2.4f - 0.01f);
}

TEST_F(EarlierHero, TheGroundComboRegistersAnAttackAndTheSwordRayAdvancesIt) {
    // In reach of the sword and at his height, with a contact damage of 0 so that it cannot hurt
    // him.
    legacy_test::RecordingNpc* npc = w.Npc({1.8f, 0.9f}, 0);
    w.h.Step();
    w.hero->Attack();
    w.h.Step(5);
    EXPECT_EQ(w.animation->CurrentAnimation, Animations::First_Hit);
    EXPECT_TRUE(w.h.Log().Contains("FirstHit"));
    // Attack just registers a click; the steps turn it into the first hit and clear the flag.
    EXPECT_FALSE(w.hero->wasAttackClicked);

    // The skeleton's "ComboMovement" events toggle the forward step.
    bool stepped = false;
    // The movement is switched on and off again within these steps, so it has to be looked for
    // after each one.
    for (int i = 0; i < 10; ++i) {
        w.h.Step();
        stepped = stepped || w.hero->IsMovingInCombo;
    }
    EXPECT_TRUE(stepped);
    EXPECT_FALSE(w.hero->IsMovingInCombo);

    // Opened by hand instead of waiting for the animation. Two steps yield a single hit, so one
    // swing does not strike the same enemy twice.
    w.hero->CanHit = true;
    w.h.Step(2);
    EXPECT_TRUE(w.h.Log().Contains("hit"));
    ASSERT_EQ(npc->hits.size(), 1u);
    EXPECT_EQ(npc->hits[0], std::make_pair(30, 0.0f));
    EXPECT_EQ(w.hero->comboState, 2);
}

TEST_F(EarlierHero, AnAttackInTheAirHitsEveryEnemyAroundAfterAFifthOfASecond) {
    w.hero->GetTransform()->SetPosition({0, 9, 0});
    legacy_test::RecordingNpc* npc = w.Npc({2, 9}, 0);
    w.h.Step(2);
    w.hero->Attack();
    EXPECT_TRUE(npc->hits.empty());  // too early in the air
    w.h.Step(5);
    // Two steps in the air are about 0.07 s and were too few; seven are about 0.23 s, just over
    // the fifth of a second required.
    w.hero->Attack();
    EXPECT_EQ(w.FrameState(), "Jump_Hit");
    ASSERT_EQ(npc->hits.size(), 1u);
    EXPECT_EQ(npc->hits[0], std::make_pair(15, 0.25f));
}

TEST(EarlierHeroGuards, AMissingControllerCheckpointControllerHudAndLightAreLoggedAndSkipped) {
    // A bare harness instead of the usual world, so the hero finds no controller, light, camera or
    // checkpoints.
    engine::testing::Harness h;
    engine::GameObject* go = h.Create("Hero");
    auto* hero = go->AddComponent<CharacterControl>();
    h.Step(3);
    EXPECT_TRUE(
        h.Log().Contains("CharacterControl: Hero has no character controller; it will not move"));
    EXPECT_TRUE(h.Log().Contains(
        "CharacterControl: there is no \"Directional light\"; dark zones stay lit"));
    hero->ApplyDamage(10, {1, 0});
    EXPECT_TRUE(h.Log().Contains("CharacterControl: there is no CameraFollow to pause"));
    // These three calls have no expectations of their own: they must simply return without the
    // parts they would use.
    hero->Attack();
    hero->Shoot();
    hero->Jump(1);
    // The damage still counts without a camera to pause: 50 less 10.
    EXPECT_EQ(hero->HitPoints, 40);
}

}  // namespace
