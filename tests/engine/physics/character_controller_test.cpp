/*
 * Moves a box-shaped character controller over ramps, one-way platforms, moving lifts and
 * triggers, and checks position, velocity and ground state after each move. A Walker or Mover
 * component on the character calls Move from FixedUpdate; tests that need exact displacements
 * switch the Walker off and call Move themselves. Move computes the collision state, the ground
 * and the velocity anew, so these values describe the latest move. Events are collected by
 * handlers that the tests add to the controller.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/layers.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/physics/polygon_collider_2d.hpp"
#include "physics_test_helpers.hpp"

namespace {

using engine::CharacterController2D;
using engine::Collider2D;
using engine::LayerMask;
using engine::RaycastHit2D;
using engine::RigidbodyType2D;
using engine::testing::Harness;
using namespace physics_test;

const int kMap = engine::Layers::NameToLayer("Map");
constexpr int kOneWay = 14;
constexpr float kStep = 0.02f;

// Drives a controller every physics step the way game code does: horizontal speed, gravity,
// and the controller's velocity taken back after the move.
class Walker : public engine::ScriptComponent {
  public:
    CharacterController2D* controller = nullptr;
    float speed = 0;
    float gravity = -25;
    Vector3 velocity;
    bool ridePlatforms = false;
    std::vector<bool> grounded;

    void FixedUpdate() override {
        float dt = engine::Time::DeltaTime();
        // Horizontal speed is set afresh in each step, whereas the vertical part carries over and
        // gathers gravity.
        velocity.x = speed;
        velocity.y += gravity * dt;
        controller->Move(velocity * dt);
        // Taking the result back is what stops a landed character from gathering fall speed. On
        // the ground gravity adds -0.5 a step, the ground blocks the move, and 0 comes back.
        velocity = controller->Velocity();
        grounded.push_back(controller->IsGrounded());
        engine::Transform* t = GetTransform();
        // Attaches once and then stays: with a parent set, later ground does not change it, so a
        // test has to detach the character itself.
        if (ridePlatforms && controller->GroundedTo() != nullptr && t->Parent() == nullptr)
            t->SetParent(controller->GroundedTo());
    }
};

class CharacterControllerTest : public ::testing::Test {
  protected:
    void SetUp() override { h.SetFrameDelta(kStep); }

    // A character 0.8 wide and 1.6 tall whose pivot is its centre, standing with its feet at y.
    CharacterController2D* MakeCharacter(Vector2 feet) {
        GameObject* go = h.Create("Hero");
        // Half the height lifts the pivot above the feet. The extra 0.001 is the same small gap
        // that the controller leaves to a wall in the displacement test.
        MoveTo(go, {feet.x, feet.y + 0.8f + 0.001f});
        AddBox(go, {0.8f, 1.6f});
        auto* cc = go->AddComponent<CharacterController2D>();
        cc->SetPlatformMask(LayerMask(1u << kMap));
        cc->SetOneWayPlatformMask(LayerMask(1u << kOneWay));
        walker = go->AddComponent<Walker>();
        // The Walker uses this pointer in its first FixedUpdate without asking, so it must be set
        // before physics steps.
        walker->controller = cc;
        return cc;
    }
    GameObject* Ground(const std::string& name, Vector2 center, Vector2 size, int layer = kMap) {
        return MakeBox(h, name, center, size, false, layer);
    }
    // A ramp rising to the right from (x0, 0) at `degrees`, `run` long.
    GameObject* Ramp(float x0, float degrees, float run) {
        GameObject* go = h.Create("Ramp");
        go->SetLayer(kMap);
        // At 30 degrees a run of 6 rises 6 * 0.577 = 3.46. The object stays at the origin, so the
        // points are world positions as well.
        float rise = run * std::tan(degrees * engine::kDeg2Rad);
        go->AddComponent<engine::PolygonCollider2D>()->SetPoints(
            {{x0, 0}, {x0 + run, 0}, {x0 + run, rise}});
        return go;
    }
    static float Feet(CharacterController2D* cc) {
        // Read from the collider's bounds, so it follows the box itself and does not depend on
        // where the pivot is.
        return cc->GetBoxCollider()->GetBounds().Min().y;
    }
    static float X(CharacterController2D* cc) { return cc->GetTransform()->Position().x; }

    Harness h;
    Walker* walker = nullptr;
};

struct SlopeCase {
    float degrees;
    bool climbs;
};

class SlopeTest : public CharacterControllerTest,
                  public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, ClimbsUpToTheSlopeLimitAndStopsAtSteeperGround) {
    const SlopeCase& c = GetParam();
    Ground("Ground", {0, -0.5f}, {40, 1});
    Ramp(0, c.degrees, 6);
    CharacterController2D* cc = MakeCharacter({-3, 0});
    ASSERT_EQ(cc->SlopeLimit(), 45.0f);
    walker->speed = 5;
    h.StepPhysics(50);  // 5 units of input: 2 on the flat, then the ramp
    // Starts at index 1, which leaves the very first step out of the check.
    for (std::size_t i = 1; i < walker->grounded.size(); ++i) EXPECT_TRUE(walker->grounded[i]) << i;
    float tanA = std::tan(c.degrees * engine::kDeg2Rad);
    if (c.climbs) {
        // 50 steps of 5 * 0.02 from x = -3 end at 2. The ramp must not shorten the horizontal way,
        // and the height comes on top. At 30 degrees the front edge at 2.4 then stands about 1.39
        // high.
        EXPECT_NEAR(X(cc), 2.0f, 0.05f);  // no speed lost on the way up
        // Standing on the ramp under its front edge.
        EXPECT_NEAR(Feet(cc), (X(cc) + 0.4f) * tanA, 0.06f);
        EXPECT_NEAR(cc->SlopeAngle(), c.degrees, 0.5f);
        EXPECT_EQ(cc->GroundedTo()->GetGameObject()->Name(), "Ramp");
        EXPECT_NEAR(cc->Velocity().x, 5.0f, 1e-3f);
        EXPECT_EQ(cc->Velocity().y, 0.0f);  // the climb adds no upward speed
    } else {
        // The front edge is 0.4 ahead of the pivot, so a character stopped at the foot of the ramp
        // has its pivot at -0.4.
        EXPECT_NEAR(X(cc) + 0.4f, 0.0f, 0.02f);  // stopped at the foot of the ramp
        EXPECT_NEAR(Feet(cc), 0.0f, 0.01f);
        EXPECT_TRUE(cc->CollisionState().right);
        EXPECT_NEAR(cc->Velocity().x, 0.0f, 1e-3f);
        // The steep face counts as a wall and not as ground, so the slope reported is that of the
        // flat floor.
        EXPECT_NEAR(cc->SlopeAngle(), 0.0f, 1e-3f);
    }
}

// 44 lies just below the limit of 45 and 60 clearly above it. The whole degrees become the test
// names, so two cases must not share them.
INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest,
                         ::testing::Values(SlopeCase{30, true}, SlopeCase{44, true},
                                           SlopeCase{60, false}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.degrees));
                         });

TEST_F(CharacterControllerTest, WalksDownASlopeWithoutLeavingIt) {
    Ground("Ground", {0, -0.5f}, {40, 1});
    GameObject* ramp = h.Create("Ramp");
    ramp->SetLayer(kMap);
    ramp->AddComponent<engine::PolygonCollider2D>()->SetPoints(
        {{-6, 0}, {0, 0}, {-6, 6 * 0.57735f}});
    // The box's rear edge is at -5.4, over the higher part of the ramp, and the surface there is
    // 5.4 * 0.57735 high. Starting at the height under the pivot would put that corner inside the
    // ramp.
    CharacterController2D* cc = MakeCharacter({-5, 5.4f * 0.57735f});
    walker->speed = 5;
    for (int i = 0; i < 20 && !cc->IsGrounded(); ++i) h.StepPhysics(1);
    ASSERT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(cc->SlopeAngle(), -30.0f, 0.1f);  // falling towards +x
    // Drops the steps spent landing, so that the loop below judges the walk alone.
    walker->grounded.clear();
    h.StepPhysics(60);
    for (bool g : walker->grounded) EXPECT_TRUE(g);
    // 60 steps of 0.1 from about -5, plus those used for landing, bring it past the foot of the
    // ramp, so the change from slope to flat is covered too.
    EXPECT_GT(X(cc), 1.0f);
    EXPECT_NEAR(Feet(cc), 0.0f, 0.01f);
}

TEST_F(CharacterControllerTest, LandsOnAOneWayPlatformFromAbove) {
    Ground("Ground", {0, -0.5f}, {20, 1});
    Ground("Ledge", {0, 2.25f}, {4, 0.5f}, kOneWay);
    CharacterController2D* cc = MakeCharacter({0, 5});
    h.StepPhysics(60);
    EXPECT_TRUE(cc->IsGrounded());
    // The ledge is centred at 2.25 and 0.5 thick, so its top is at 2.5.
    EXPECT_NEAR(Feet(cc), 2.5f, 0.01f);
    EXPECT_EQ(cc->GroundedTo()->GetGameObject()->Name(), "Ledge");
    EXPECT_NEAR(cc->Velocity().y, 0.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, JumpsUpThroughAOneWayPlatformAndLandsOnIt) {
    Ground("Ground", {0, -0.5f}, {20, 1});
    Ground("Ledge", {0, 2.25f}, {4, 0.5f}, kOneWay);
    CharacterController2D* cc = MakeCharacter({0, 0});
    h.StepPhysics(2);
    ASSERT_TRUE(cc->IsGrounded());
    // Written between steps, so the next FixedUpdate adds gravity and moves with 11.5. The feet
    // rise about 2.76 in all, enough to clear the top at 2.5.
    walker->velocity.y = 12;  // take-off
    bool hitHead = false;
    for (int i = 0; i < 100; ++i) {
        h.StepPhysics(1);
        // The collision state belongs to a single move, so a touch has to be gathered step by step
        // or a later move would wipe it out.
        hitHead = hitHead || cc->CollisionState().above;
    }
    EXPECT_FALSE(hitHead);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(Feet(cc), 2.5f, 0.01f);
}

TEST_F(CharacterControllerTest, IgnoringOneWayPlatformsForOneMoveDropsThrough) {
    Ground("Ground", {0, -0.5f}, {20, 1});
    Ground("Ledge", {0, 2.25f}, {4, 0.5f}, kOneWay);
    CharacterController2D* cc = MakeCharacter({0, 2.5f});
    h.StepPhysics(5);
    ASSERT_TRUE(cc->IsGrounded());
    ASSERT_NEAR(Feet(cc), 2.5f, 0.01f);
    cc->SetIgnoreOneWayPlatformsThisFrame(true);
    // One step from rest drops the feet by 25 * 0.02 * 0.02 = 0.01. That puts them below the top,
    // so the ledge does not catch the character again once the flag is cleared.
    h.StepPhysics(1);
    EXPECT_FALSE(cc->IgnoreOneWayPlatformsThisFrame());  // the next move only
    EXPECT_FALSE(cc->IsGrounded());
    h.StepPhysics(60);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(Feet(cc), 0.0f, 0.01f);
    EXPECT_EQ(cc->GroundedTo()->GetGameObject()->Name(), "Ground");
}

TEST_F(CharacterControllerTest, OneWayPlatformsNeverBlockSideways) {
    Ground("Ground", {0, -0.5f}, {40, 1});
    Ground("Slab", {3, 0.5f}, {1, 1}, kOneWay);
    CharacterController2D* cc = MakeCharacter({0, 0});
    walker->speed = 5;
    h.StepPhysics(30);
    // 30 steps of 0.1 end at x = 3, the middle of the slab, which stands on the floor right across
    // the way.
    EXPECT_NEAR(X(cc), 3.0f, 0.05f);
    EXPECT_FALSE(cc->CollisionState().right);
}

TEST_F(CharacterControllerTest, GroundedOnAMovingPlatformAndRidingIt) {
    GameObject* lift = Ground("Lift", {0, 0}, {4, 0.5f});
    auto* rb = AddBody(lift, RigidbodyType2D::Kinematic);
    rb->SetVelocity({0, 1});
    CharacterController2D* cc = MakeCharacter({0, 3});
    // The Walker makes the lift its parent on landing, so the lift's movement carries the
    // character as well.
    walker->ridePlatforms = true;
    for (int i = 0; i < 60 && !cc->IsGrounded(); ++i) h.StepPhysics(1);
    ASSERT_TRUE(cc->IsGrounded());
    EXPECT_EQ(cc->GroundedTo(), lift->GetTransform());
    walker->grounded.clear();
    float start = Feet(cc);
    h.StepPhysics(50);
    for (bool g : walker->grounded) EXPECT_TRUE(g);
    EXPECT_EQ(cc->GroundedTo(), lift->GetTransform());
    EXPECT_NEAR(Feet(cc) - start, 1.0f, 0.03f);  // carried up with the lift
    EXPECT_NEAR(Feet(cc), lift->GetTransform()->Position().y + 0.25f, 0.01f);

    // A platform sliding away underneath leaves it airborne with no ground.
    GameObject* cart = Ground("Cart", {20, 0}, {2, 0.5f});
    AddBody(cart, RigidbodyType2D::Kinematic)->SetVelocity({-4, 0});
    cc->GetTransform()->SetParent(nullptr);
    walker->ridePlatforms = false;
    // Sets it on the cart's top at 0.25. Its left edge is at 19.6, so the cart, whose right edge
    // starts at 21 and moves 4 a second, is gone from under it after 0.35 seconds.
    MoveTo(cc->GetGameObject(), {20, 0.25f + 0.8f + 0.001f});
    h.StepPhysics(2);
    EXPECT_EQ(cc->GroundedTo(), cart->GetTransform());
    h.StepPhysics(40);
    EXPECT_FALSE(cc->IsGrounded());
    EXPECT_EQ(cc->GroundedTo(), nullptr);
}

class Mover : public engine::ScriptComponent {
  public:
    CharacterController2D* controller = nullptr;
    Vector3 delta;
    // The same displacement at each physics step, without gravity or speed, so the expected
    // velocity is a plain division.
    void FixedUpdate() override { controller->Move(delta); }
};

TEST_F(CharacterControllerTest, VelocityIsTheDisplacementOverTheStepDuration) {
    CharacterController2D* cc = MakeCharacter({0, 10});
    // Two components moving one controller would overwrite each other's result, so the Walker has
    // to rest.
    walker->SetEnabled(false);
    auto* mover = cc->GetGameObject()->AddComponent<Mover>();
    mover->controller = cc;
    mover->delta = {0.1f, 0.05f, 0};
    h.StepPhysics(1);  // inside a physics step: the fixed step
    // 0.1 / 0.02 = 5 and 0.05 / 0.02 = 2.5. Outside a step the same 0.1 is divided by the frame's
    // 0.05 and gives 2.
    EXPECT_NEAR(cc->Velocity().x, 5.0f, 1e-4f);
    EXPECT_NEAR(cc->Velocity().y, 2.5f, 1e-4f);
    mover->SetEnabled(false);

    h.SetFrameDelta(0.05f);
    h.Step(1);
    cc->Move({0.1f, 0, 0});  // outside: the frame's time
    EXPECT_NEAR(cc->Velocity().x, 2.0f, 1e-4f);

    // Against a wall the displacement actually made counts.
    Ground("Wall", {cc->GetTransform()->Position().x + 0.4f + 0.05f + 0.5f, 10}, {1, 4});
    cc->Move({0.2f, 0, 0});
    // The wall stands 0.05 ahead and the controller stops 0.001 short of it, so 0.049 of the
    // wanted 0.2 is covered. The second push finds no room left and gives 0.
    EXPECT_NEAR(cc->Velocity().x, (0.05f - 0.001f) / 0.05f, 1e-3f);
    EXPECT_TRUE(cc->CollisionState().right);
    cc->Move({0.2f, 0, 0});
    EXPECT_NEAR(cc->Velocity().x, 0.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, CollisionEventsFireInsideTheMoveOncePerCollider) {
    Ground("Left", {-1, -0.5f}, {2, 1});
    Ground("Right", {1, -0.5f}, {2, 1});
    CharacterController2D* cc = MakeCharacter({0, 0.3f});
    walker->SetEnabled(false);
    std::vector<std::string> hits;
    bool groundedInside = false;
    // The checks in the handler run only if the event comes; the list of names compared after the
    // move proves that it did.
    cc->onControllerCollidedEvent.Add([&](const RaycastHit2D& hit) {
        hits.push_back(hit.GetTransform()->GetGameObject()->Name());
        groundedInside = cc->IsGrounded();
        EXPECT_GT(hit.normal.y, 0.99f);
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    });
    cc->Move({0, -0.5f, 0});
    // The two floors meet at x = 0 under the middle of the box, so one landing touches both.
    // Several hits on one floor would repeat its name here.
    EXPECT_EQ(hits, (std::vector<std::string>{"Left", "Right"}));
    EXPECT_TRUE(groundedInside);  // the move is complete when the event comes
    hits.clear();
    cc->Move({0, 0.5f, 0});  // into the air: runs into nothing
    EXPECT_TRUE(hits.empty());
}

TEST_F(CharacterControllerTest, AMoveFromItsOwnCallbacksIsSafe) {
    Ground("Ground", {0, -0.5f}, {20, 1});
    GameObject* spring = MakeBox(h, "Spring", {5, 1}, {1, 2}, true);
    (void)spring;
    CharacterController2D* cc = MakeCharacter({0, 0.2f});
    walker->SetEnabled(false);
    int bounces = 0;
    cc->onControllerCollidedEvent.Add([&](const RaycastHit2D&) {
        // The nested upward move hits nothing and raises no event, so one bounce is expected. The
        // bound of ten ends the recursion if that does not hold.
        if (bounces++ < 10) cc->Move({0, 1, 0});  // bounce off whatever it lands on
    });
    cc->Move({0, -1, 0});
    EXPECT_EQ(bounces, 1);
    EXPECT_FALSE(cc->IsGrounded());  // the nested move's result stands
    // The landing put the feet at 0 and the nested move raised them by 1. The outer move must not
    // write its own position or ground state over this.
    EXPECT_NEAR(Feet(cc), 1.0f, 0.01f);

    // A move from its own trigger callback, during the physics step.
    int entered = 0;
    cc->onTriggerEnterEvent.Add([&](Collider2D* other) {
        ++entered;
        EXPECT_EQ(other->GetGameObject()->Name(), "Spring");
        cc->Move({2, 0, 0});
    });
    // Inside the spring, which spans x 4.5 to 5.5. The move of 2 from the callback then takes the
    // character out to x = 7, so the next step brings no second enter.
    MoveTo(cc->GetGameObject(), {5, 0.801f});
    h.StepPhysics(1);
    EXPECT_EQ(entered, 1);
    EXPECT_NEAR(X(cc), 7.0f, 1e-3f);
    h.StepPhysics(1);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(h.Log().Entries().empty());
}

TEST_F(CharacterControllerTest, TriggersArriveAsEventsAndNeverBlock) {
    Ground("Ground", {0, -0.5f}, {40, 1});
    MakeBox(h, "Bean", {2, 1}, {0.5f, 3}, true, kMap);
    CharacterController2D* cc = MakeCharacter({0, 0});
    std::vector<std::string> seen;
    cc->onTriggerEnterEvent.Add(
        [&](Collider2D* c) { seen.push_back("enter " + c->GetGameObject()->Name()); });
    cc->onTriggerStayEvent.Add([&](Collider2D*) {
        // Folds the run of stays into one entry. back() needs a filled list, which holds because
        // the enter comes first.
        if (seen.back() != "stay") seen.push_back("stay");
    });
    cc->onTriggerExitEvent.Add(
        [&](Collider2D* c) { seen.push_back("exit " + c->GetGameObject()->Name()); });
    walker->speed = 5;
    h.StepPhysics(60);
    // 60 steps of 0.1 make 6 units. The trigger is on a layer of the platform mask, so a
    // controller that took it for a wall would have stopped near 1.35.
    EXPECT_GT(X(cc), 5.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"enter Bean", "stay", "exit Bean"}));
}

// A controller without handlers is passed by; handlers added while it stands in a trigger, or
// handed over from another event, hear from the next step.
TEST_F(CharacterControllerTest, TriggerHandlersAddedInsideAnOverlapHearFromTheNextStep) {
    Ground("Ground", {0, -0.5f}, {40, 1});
    MakeBox(h, "Bean", {0, 1}, {2, 3}, true, kMap);
    CharacterController2D* cc = MakeCharacter({0, 0});
    walker->SetEnabled(false);
    int handed = 0;
    engine::Event<Collider2D*> other;
    other.Add([&](Collider2D*) { ++handed; });
    // Lets the overlap begin and go on while nobody listens; the handler added afterwards hears
    // stays without having had an enter.
    h.StepPhysics(3);
    int stays = 0;
    cc->onTriggerStayEvent.Add([&](Collider2D*) { ++stays; });
    h.StepPhysics(2);
    EXPECT_EQ(stays, 2);

    cc->onTriggerExitEvent = other;
    // Assigning an empty event removes the counting handler, so the count stays at 2 although the
    // overlap goes on.
    cc->onTriggerStayEvent = engine::Event<Collider2D*>();
    h.StepPhysics(1);
    EXPECT_EQ(stays, 2);
    MoveTo(cc->GetGameObject(), {10, 0.801f});
    h.StepPhysics(1);
    EXPECT_EQ(handed, 1);
}

TEST_F(CharacterControllerTest, WarpToGroundedAndItsBound) {
    GameObject* ground = Ground("Ground", {0, -0.5f}, {20, 1});
    CharacterController2D* cc = MakeCharacter({0, 40});
    walker->SetEnabled(false);
    // A speed other than zero, so that the check after the warp shows it being cleared.
    cc->SetVelocity({3, -7, 0});
    cc->WarpToGrounded();
    EXPECT_NEAR(Feet(cc), 0.0f, 0.01f);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_EQ(cc->GroundedTo(), ground->GetTransform());
    EXPECT_EQ(cc->Velocity(), Vector3::Zero());

    MoveTo(cc->GetGameObject(), {50, 40});  // nothing below
    // The first warp left the flag set. Clearing it makes the check below show that a warp without
    // ground leaves the character in the air.
    cc->SetGrounded(false);
    cc->WarpToGrounded();
    EXPECT_NEAR(cc->GetTransform()->Position().y, 40.0f, 1e-5f);
    EXPECT_FALSE(cc->IsGrounded());
    // The search downwards ends without a hit, leaves the position alone and logs one warning. The
    // ground stops at x = 10, far from 50.
    ASSERT_EQ(h.Log().Entries().size(), 1u);
    EXPECT_EQ(h.Log().Entries()[0].level, engine::LogLevel::Warning);
}

TEST_F(CharacterControllerTest, WrittenStateHoldsUntilTheNextMove) {
    Ground("Ground", {0, -0.5f}, {20, 1});
    CharacterController2D* cc = MakeCharacter({0, 5});
    walker->SetEnabled(false);
    EXPECT_FALSE(cc->IsGrounded());
    cc->SetGrounded(true);  // a stomp gives the take-off speed of a grounded jump
    h.Step(3);
    EXPECT_TRUE(cc->IsGrounded());
    // Move works out the ground state from what it finds, so a written flag lasts over frames
    // without a move and is lost with the first move in mid-air.
    cc->Move({0, -0.1f, 0});
    EXPECT_FALSE(cc->IsGrounded());
    cc->SetVelocity(Vector3::Zero());
    EXPECT_EQ(cc->Velocity(), Vector3::Zero());

    // Its own colliders never block it, and its body stays kinematic.
    GameObject* sword = h.Create("Sword");
    sword->GetTransform()->SetParent(cc->GetTransform(), false);
    AddBox(sword, {2, 2});
    sword->SetLayer(kMap);
    float y = cc->GetTransform()->Position().y;
    cc->Move({0, -0.5f, 0});
    // The sword's box overlaps the character and lies on a layer of the platform mask, so only its
    // being part of the character lets the full 0.5 through.
    EXPECT_NEAR(cc->GetTransform()->Position().y, y - 0.5f, 1e-5f);
    EXPECT_EQ(cc->GetRigidbody()->BodyType(), RigidbodyType2D::Kinematic);
}

}  // namespace
