/*
 * Runs rigid bodies and 2D colliders through a headless harness and compares velocities,
 * transforms, bounds and point queries with values worked out by hand. Most tests build objects
 * with the shared helpers, step physics in units of 0.02 seconds and read the result from the body
 * or the transform. Others load the same components from scene text, or compare two runs of one
 * scene. Removal of a destroyed object takes effect with a later step, so tests that reuse a place
 * or a world step in between.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/layers.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/capsule_collider_2d.hpp"
#include "engine/physics/circle_collider_2d.hpp"
#include "engine/physics/edge_collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/physics/polygon_collider_2d.hpp"
#include "physics_test_helpers.hpp"

namespace {

using engine::Collider2D;
using engine::ForceMode2D;
using engine::Physics2D;
using engine::Rigidbody2D;
using engine::RigidbodyType2D;
using engine::testing::Harness;
using namespace physics_test;

class BodiesTest : public ::testing::Test {
  protected:
    // With this delta 50 physics steps make one second, which the expected speeds and distances
    // below rely on.
    void SetUp() override { h.SetFrameDelta(0.02f); }
    Harness h;
};

TEST_F(BodiesTest, ADynamicBodyFallsUnderGravityAndMovesItsTransform) {
    GameObject* ball = MakeBox(h, "Ball", {0, 10}, {1, 1});
    auto* rb = AddBody(ball, RigidbodyType2D::Dynamic);
    h.StepPhysics(50);  // one second
    EXPECT_NEAR(rb->Velocity().y, -9.81f, 0.05f);
    // The exact fall is 4.905. Adding it up step by step with the speed raised first gives 9.81 *
    // 0.02 * 0.02 * 1275 = 5.00, so the tolerance has to cover about 0.1.
    EXPECT_NEAR(ball->GetTransform()->Position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(rb->Position().y, ball->GetTransform()->Position().y, 1e-5f);

    rb->SetGravityScale(0);
    rb->SetVelocity({0, 0});
    // Read after gravity and speed are set to zero; ten more steps must leave this height as it
    // is.
    float y = ball->GetTransform()->Position().y;
    h.StepPhysics(10);
    EXPECT_NEAR(ball->GetTransform()->Position().y, y, 1e-5f);
}

TEST_F(BodiesTest, ForcesAndImpulsesChangeVelocityByTheirRules) {
    GameObject* crate = MakeBox(h, "Crate", {0, 0}, {1, 1});
    auto* rb = AddBody(crate, RigidbodyType2D::Dynamic);
    rb->SetGravityScale(0);
    rb->SetMass(2);
    rb->AddForce({-500, 0});  // applied once, in force mode
    h.StepPhysics(1);
    // Force over mass times the step: -500 / 2 * 0.02 = -5. If the force were kept for the second
    // step, the speed below would be -10.
    EXPECT_NEAR(rb->Velocity().x, -500.0f / 2 * 0.02f, 1e-4f);
    h.StepPhysics(1);
    EXPECT_NEAR(rb->Velocity().x, -5.0f, 1e-4f);  // the force acted once

    rb->SetVelocity({0, 0});
    rb->AddForce({0, 6}, ForceMode2D::Impulse);
    // No step lies between the impulse and this check. The change is 6 / 2 = 3, without the step
    // duration in it.
    EXPECT_NEAR(rb->Velocity().y, 3.0f, 1e-5f);  // at once

    rb->SetVelocity({0, 0});
    // The point is in world space. The two steps at -5 have carried the crate to about x = -0.2,
    // so the push acts roughly 0.7 to the right of its centre.
    rb->AddForceAtPosition({0, 1}, {0.5f, 0}, ForceMode2D::Impulse);
    EXPECT_GT(rb->AngularVelocity(), 0);  // pushed up at its right side: turns anticlockwise
    // Clears the spin of the first push, so that a rotation seen after the freeze could come from
    // the second push alone.
    rb->SetAngularVelocity(0);
    rb->SetFreezeRotation(true);
    rb->AddForceAtPosition({0, 1}, {0.5f, 0}, ForceMode2D::Impulse);
    h.StepPhysics(5);
    EXPECT_NEAR(rb->Rotation(), 0, 1e-4f);
}

// A body's triggers weigh with its solid pieces: a solid box and a trigger box of one size side
// by side put the centre of mass between them, where a push turns nothing; a push at the solid
// box's middle turns the body. Switching the trigger into a solid piece changes nothing of that.
TEST_F(BodiesTest, TriggersWeighWithTheSolidPiecesOfTheirBody) {
    for (bool trigger : {true, false}) {
        GameObject* go = h.Create(trigger ? "WithTrigger" : "AllSolid");
        MoveTo(go, {0, 10});
        Rigidbody2D* rb = AddBody(go, RigidbodyType2D::Dynamic);
        rb->SetGravityScale(0);
        AddBox(go, {1, 1});
        GameObject* side = h.Create("Side");
        side->GetTransform()->SetParent(go->GetTransform());
        // The side box sits two units to the right of the body, at world (2, 10). With two equal
        // boxes at x 0 and 2 the centre of mass lies at (1, 10).
        side->GetTransform()->SetLocalPosition({2, 0, 0});
        AddBox(side, {1, 1}, trigger);
        // Gravity is off and nothing pushes yet, so the body is still at height 10 after this step
        // and the world points below keep their meaning.
        h.StepPhysics(1);
        rb->AddForceAtPosition({0, 1}, {1, 10}, ForceMode2D::Impulse);
        EXPECT_NEAR(rb->AngularVelocity(), 0, 1e-3f) << trigger;
        EXPECT_GT(rb->Velocity().y, 0) << trigger;
        rb->AddForceAtPosition({0, 1}, {0, 10}, ForceMode2D::Impulse);
        // The push at x = 0 is one unit left of the centre of mass, and upward on the left means
        // clockwise, hence the negative sign.
        EXPECT_LT(rb->AngularVelocity(), -1) << trigger;  // degrees a second, clockwise
        h.GetEngine().Destroy(go);
        // Lets the removal take effect before the next round builds its body at the same place;
        // otherwise the two would overlap.
        h.Step();
    }
}

TEST_F(BodiesTest, KinematicBodiesMoveByVelocityAndIgnoreGravityAndForces) {
    GameObject* lift = MakeBox(h, "Lift", {0, 0}, {2, 0.5f});
    auto* rb = AddBody(lift, RigidbodyType2D::Kinematic);
    rb->SetVelocity({0, 1});
    rb->AddForce({100, 0});
    h.StepPhysics(50);
    // 50 steps of 0.02 at speed 1 make exactly one unit. Gravity would have pulled this down and
    // the force would show in x.
    EXPECT_NEAR(lift->GetTransform()->Position().y, 1.0f, 1e-3f);
    EXPECT_NEAR(lift->GetTransform()->Position().x, 0.0f, 1e-6f);
    EXPECT_TRUE(rb->IsKinematic());
}

TEST_F(BodiesTest, SettingAFieldOfNonFiniteValueIsRefusedAndLogged) {
    GameObject* crate = MakeBox(h, "Crate", {0, 0}, {1, 1});
    auto* rb = AddBody(crate, RigidbodyType2D::Dynamic);
    rb->SetVelocity({NAN, 1});
    rb->SetMass(0);
    crate->GetComponent<engine::BoxCollider2D>()->SetSize({INFINITY, 1});
    // One entry for each refused call: the NaN speed, the zero mass and the infinite size. Zero is
    // finite but is refused as well.
    EXPECT_EQ(h.Log().Entries().size(), 3u);
    // A refused write keeps the old value, here the defaults the body and the box were made with.
    EXPECT_EQ(rb->Mass(), 1);
    EXPECT_EQ(crate->GetComponent<engine::BoxCollider2D>()->Size(), Vector2(1, 1));
    h.StepPhysics(2);
    EXPECT_TRUE(std::isfinite(crate->GetTransform()->Position().y));
}

TEST_F(BodiesTest, ColliderBoundsFollowOffsetScaleAndMirroring) {
    GameObject* hero = h.Create("Hero");
    MoveTo(hero, {10, 5});
    auto* box = AddBox(hero, {1, 2});
    box->SetOffset({0.5f, 1});
    engine::Bounds b = box->GetBounds();
    EXPECT_EQ(b.center, Vector3(10.5f, 6, 0));
    EXPECT_EQ(b.Size(), Vector3(1, 2, 0));
    // The negative scale mirrors the offset but leaves the size positive. The offset 0.5 becomes
    // -1, so the centre is 10 - 1 = 9, and the width is 1 * 2. The box now spans x 8 to 10, which
    // the two point queries test just inside and just outside.
    hero->GetTransform()->SetLocalScale({-2, 1, 1});  // mirrored and wider
    b = box->GetBounds();
    EXPECT_EQ(b.center, Vector3(9, 6, 0));
    EXPECT_EQ(b.Size(), Vector3(2, 2, 0));
    EXPECT_EQ(Physics2D::OverlapPoint({8.1f, 6}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({10.1f, 6}), nullptr);

    GameObject* ring = h.Create("Ring");
    ring->GetTransform()->SetLocalScale({1, 3, 1});
    auto* circle = ring->AddComponent<engine::CircleCollider2D>();
    EXPECT_EQ(circle->GetBounds().Size(), Vector3(3, 3, 0));  // the larger scale wins

    GameObject* pill = h.Create("Pill");
    MoveTo(pill, {0, -20});
    auto* capsule = pill->AddComponent<engine::CapsuleCollider2D>();
    capsule->SetSize({1, 3});
    EXPECT_EQ(capsule->GetBounds().Size(), Vector3(1, 3, 0));
    EXPECT_EQ(Physics2D::OverlapPoint({0.45f, -20}), capsule);
    // The upper cap has radius 0.5 around (0, -19). This point is about 0.64 away from there and
    // misses, though it lies inside the bounding box; the next one is 0.45 away and hits.
    EXPECT_EQ(Physics2D::OverlapPoint({0.45f, -18.55f}), nullptr);  // rounded end
    EXPECT_EQ(Physics2D::OverlapPoint({0, -18.55f}), capsule);
}

TEST_F(BodiesTest, PolygonsOfAnyShapeAreSplitIntoValidPieces) {
    GameObject* l = h.Create("L");
    MoveTo(l, {0, -50});
    auto* poly = l->AddComponent<engine::PolygonCollider2D>();
    // An L, clockwise: the notch at the upper right must stay empty.
    poly->SetPoints({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}});
    // In the shape's own coordinates the three points are (0.5, 1.5) in the upright arm, (1.5,
    // 0.5) in the foot and (1.5, 1.5) in the notch. A convex hull around the points would fill
    // part of the notch.
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, -48.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, -49.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, -48.5f}), nullptr);

    GameObject* round = h.Create("Round");
    MoveTo(round, {50, 0});
    auto* many = round->AddComponent<engine::PolygonCollider2D>();
    std::vector<Vector2> pts;
    // Twenty-four corners on the unit circle: convex, but with many points. The queries below lie
    // about 0.9 from the middle on opposite sides, so a piece lost at either end would show.
    for (int i = 0; i < 24; ++i) {
        float a = static_cast<float>(i) / 24 * 6.2831853f;
        pts.push_back({std::cos(a), std::sin(a)});
    }
    many->SetPoints(pts);
    EXPECT_EQ(Physics2D::OverlapPoint({50.9f, 0}), many);
    EXPECT_EQ(Physics2D::OverlapPoint({49.1f, 0.1f}), many);

    // Degenerate input makes no geometry and no trouble.
    GameObject* flat = h.Create("Flat");
    auto* line = flat->AddComponent<engine::PolygonCollider2D>();
    line->SetPoints({{0, 0}, {1, 0}, {2, 0}, {2, 0}});
    auto* dot = flat->AddComponent<engine::EdgeCollider2D>();
    dot->SetPoints({{0, 0}, {0, 0}});
    // Points on one line enclose no area, and an edge with both ends in one place has no length.
    // Such colliders stay out of the simulation, and the step below must run with them present.
    EXPECT_FALSE(line->Participates());
    EXPECT_FALSE(dot->Participates());
    h.StepPhysics(1);
}

TEST_F(BodiesTest, SceneFilesSetBodyAndColliderFields) {
    // Component classes are given both with the Engine prefix and without it, and both forms have
    // to load.
    h.LoadSceneFromString("Level", R"({"objects": [
      {"id": "box", "name": "Box", "layer": "Map", "position": [0, 3],
       "components": [
         {"class": "Engine.Rigidbody2D", "fields": {"bodyType": "Kinematic", "gravityScale": 2,
                                                      "mass": 3, "freezeRotation": true}},
         {"class": "Engine.BoxCollider2D", "fields": {"size": [2, 1], "offset": [0, 0.5],
                                                        "isTrigger": true}}]},
      {"id": "shapes", "name": "Shapes", "position": [10, 0],
       "components": [
         {"class": "CircleCollider2D", "fields": {"radius": 2}},
         {"class": "CapsuleCollider2D", "fields": {"size": [1, 4], "direction": "Horizontal"}},
         {"class": "PolygonCollider2D", "fields": {"points": [[0, 0], [1, 0], [0, 1]]}},
         {"class": "EdgeCollider2D", "fields": {"points": [[0, 0], [3, 0]]}}]}]})");
    // An empty log shows that no class, field or value in the text was complained about.
    EXPECT_TRUE(h.Log().Entries().empty());
    auto* rb = GameObject::Find("Box")->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb->GravityScale(), 2);
    EXPECT_EQ(rb->Mass(), 3);
    EXPECT_TRUE(rb->FreezeRotation());
    auto* box = GameObject::Find("Box")->GetComponent<engine::BoxCollider2D>();
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(box->GetBounds().center, Vector3(0, 3.5f, 0));
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    EXPECT_EQ(GameObject::Find("Shapes")->GetComponent<engine::CircleCollider2D>()->Radius(), 2);
    EXPECT_EQ(GameObject::Find("Shapes")->GetComponent<engine::CapsuleCollider2D>()->Direction(),
              engine::CapsuleDirection2D::Horizontal);
    // The box spans y 3 to 4, so 3.9 is inside. The mask admits the layer named in the scene text,
    // and the query returns the box although it is a trigger.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3.9f}, engine::Layers::GetMask({"Map"})), box);

    const engine::ClassInfo* info = engine::Registry::Find("Engine.BoxCollider2D");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->baseName, "Engine.Collider2D");
    EXPECT_TRUE(info->DerivesFrom(engine::kComponentClassName));
    EXPECT_NE(info->FindField("isTrigger"), nullptr);
    EXPECT_NE(engine::Registry::Find("Engine.CharacterController2D"), nullptr);
}

// A pile of boxes pushed over on a floor of pieces: where each box ends up after three seconds.
std::string PileScene() {
    std::string objects;
    // Six tiles two units wide, end to end from x -1 to 11, with their tops at 0.5. Without bodies
    // they stay out of the list of bodies that SettleThePile reads.
    for (int i = 0; i < 6; ++i) {
        objects +=
            R"({"name": "Floor", "position": [)" + std::to_string(i * 2) +
            R"(, 0], "components": [{"class": "Engine.BoxCollider2D", "fields": {"size": [2, 1]}}]},)";
    }
    // Each box stands 0.3 further right and 1.05 higher than the one below, which leaves gaps of
    // 0.05 and makes the stack topple.
    for (int i = 0; i < 5; ++i) {
        objects += R"({"name": "Box", "position": [)" + std::to_string(3 + 0.3 * i) + ", " +
                   std::to_string(1.2 + 1.05 * i) +
                   R"(], "components": [{"class": "Engine.Rigidbody2D"},
                      {"class": "Engine.BoxCollider2D", "fields": {"size": [1, 1]}}]},)";
    }
    // Both loops end their objects with a comma, and JSON allows none before the closing bracket.
    // The second loop runs five times, so the string is not empty here.
    objects.pop_back();
    return R"({"objects": [)" + objects + "]}";
}

std::vector<float> SettleThePile(Harness& h) {
    h.LoadSceneFromString("Pile", PileScene());
    h.StepPhysics(150);
    std::vector<float> placed;
    // Three numbers for each body in the order the search returns them. Bodies left over from an
    // earlier scene would lengthen the list beyond 15.
    for (Rigidbody2D* box : engine::FindObjectsOfType<Rigidbody2D>()) {
        placed.push_back(box->GetTransform()->Position().x);
        placed.push_back(box->GetTransform()->Position().y);
        placed.push_back(box->GetTransform()->EulerAngles().z);
    }
    return placed;
}

// A scene's bodies behave alike whatever scenes the world held before: once every body is gone,
// the next ones start from a fresh world (the same broad-phase proxies, so the same contacts in
// the same order).
TEST(PhysicsWorldTest, AScenesBodiesSettleAlikeWhateverCameBefore) {
    std::vector<float> fresh;
    {
        // The inner scope ends this harness before the second one is built, so the two runs do not
        // share one.
        Harness first;
        first.SetFrameDelta(0.02f);
        fresh = SettleThePile(first);
    }
    ASSERT_EQ(fresh.size(), 15u);

    Harness again;
    again.SetFrameDelta(0.02f);
    std::string before = R"({"objects": [)";
    for (int i = 0; i < 40; ++i) {
        before += R"({"name": "Crate", "position": [)" + std::to_string(i % 7) + ", " +
                  std::to_string(i / 7 + 1) +
                  R"(], "components": [{"class": "Engine.Rigidbody2D"},
                     {"class": "Engine.BoxCollider2D", "fields": {"size": [0.9, 0.9]}}]},)";
    }
    before +=
        R"({"name": "Ground", "components": [{"class": "Engine.BoxCollider2D", "fields": {"size": [30, 1]}}]}]})";
    again.LoadSceneFromString("Before", before);
    again.StepPhysics(20);
    // Removing some of the crates in the middle of the run leaves the world with gaps in what it
    // had handed out, a harder case than loading and unloading a whole scene.
    for (Rigidbody2D* crate : engine::FindObjectsOfType<Rigidbody2D>()) {
        if (crate->GetTransform()->Position().x > 3) engine::Destroy(crate->GetGameObject());
    }
    again.StepPhysics(5);
    // Compares the floats exactly, without a tolerance: one contact handled in another order would
    // be enough to change the last digits.
    EXPECT_EQ(SettleThePile(again), fresh);
}

}  // namespace
