/*
 * Drops a two-bone skeleton as a ragdoll, and a single hinged body, through the real physics world
 * and checks where they end up. Apply turns bones into physics parts that then drive the skeleton,
 * so the bones' own positions tell how the bodies move; Remove takes the parts away again. The
 * hinge is also tested by itself, through the disabling and destruction of the bodies it joins.
 * Most results are read only after stepping, since bodies move and joints reconnect in the physics
 * step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/hinge_joint_2d.hpp"
#include "engine/physics/physics_world_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_ragdoll_2d.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::GameObject;

// The lower bone starts at x = 1, exactly on the tip of the upper bone of length 1, so the gap
// between them is 0 before physics takes over.
const char* kArm = R"({
  "skeleton": {"name": "arm"},
  "bones": [
    {"name": "upper", "length": 1},
    {"name": "lower", "parent": "upper", "x": 1, "length": 1, "rotation": -30}
  ]
})";

// Distance from the parent's tip to the child's origin. Both points are in skeleton space, so the
// object's own position does not matter.
float Gap(engine::Bone* parent, engine::Bone* child) {
    engine::Vector2 tip = parent->LocalToWorld({parent->Data().length, 0});
    float dx = child->WorldX() - tip.x, dy = child->WorldY() - tip.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Both bones fall onto the ground and lie there, the hinge keeping the lower bone on the upper
// bone's tip all the way down.
TEST(SkeletonRagdoll, BonesFallToTheGroundHeldTogether) {
    engine::testing::Harness h;
    h.AddResource("skeletons/arm", kArm);
    GameObject* ground = h.Create("Ground");
    ground->GetTransform()->SetPosition({0, -3, 0});
    ground->AddComponent<engine::BoxCollider2D>()->SetSize({20, 1});

    GameObject* enemy = h.Create("Enemy");
    enemy->GetTransform()->SetPosition({0, 1, 0});
    auto* s = enemy->AddComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(s->SetSkeletonDataAsset("arm"));
    auto* ragdoll = enemy->AddComponent<engine::SkeletonRagdoll2D>();
    h.Step(1);
    engine::Bone* upper = s->GetSkeleton()->FindBone("upper");
    engine::Bone* lower = s->GetSkeleton()->FindBone("lower");
    // Read before Apply, while the bones still have their setup pose, so that the fall can be
    // measured against it.
    float upperStart = upper->WorldY(), lowerStart = lower->WorldY();

    ASSERT_TRUE(ragdoll->Apply());
    ASSERT_NE(ragdoll->PartFor("upper"), nullptr);
    ASSERT_NE(ragdoll->PartFor("lower"), nullptr);
    // The topmost part has no parent part to hang on and falls freely; only the lower one gets a
    // hinge.
    EXPECT_EQ(ragdoll->PartFor("upper")->GetComponent<engine::HingeJoint2D>(), nullptr);
    auto* hinge = ragdoll->PartFor("lower")->GetComponent<engine::HingeJoint2D>();
    ASSERT_NE(hinge, nullptr);

    float worstGap = 0;
    for (int i = 0; i < 200; ++i) {  // four seconds
        h.Step(1);
        // Measured after each step, because a joint that opens during the fall and closes again
        // would not show in the final pose.
        worstGap = std::max(worstGap, Gap(upper, lower));
    }
    EXPECT_TRUE(hinge->IsConnected());
    // The landing stretches the joint a little for a step; at rest it is closed.
    EXPECT_LT(worstGap, 0.1f);
    EXPECT_LT(Gap(upper, lower), 0.01f);
    // Skeleton space: the ground's top is at y = -2.5 - 1 below the object.
    float groundTop = -3.5f;
    EXPECT_LT(upper->WorldY(), upperStart - 1);
    EXPECT_LT(lower->WorldY(), lowerStart - 1);
    // Bone origins may sink at most 0.05 below the ground's top, an allowance for contact. The
    // lower bone's far end is checked as well, since its origin could rest on top while the tip
    // goes through.
    EXPECT_GT(upper->WorldY(), groundTop - 0.05f);
    EXPECT_GT(lower->WorldY(), groundTop - 0.05f);
    EXPECT_GT(lower->LocalToWorld({1, 0}).y, groundTop - 0.05f);
    float restUpper = upper->WorldY(), restLower = lower->WorldY();
    h.StepSeconds(0.5f);
    EXPECT_NEAR(upper->WorldY(), restUpper, 0.01f);
    EXPECT_NEAR(lower->WorldY(), restLower, 0.01f);

    ragdoll->Remove();
    h.Step(1);
    EXPECT_FALSE(ragdoll->IsApplied());
    // The ground still exists, but it has a collider and no Rigidbody2D, so it does not count as a
    // body here.
    EXPECT_EQ(engine::PhysicsWorld2D::Get().BodyCount(), 0);
    EXPECT_EQ(engine::PhysicsWorld2D::Get().JointCount(), 0);
}

TEST(SkeletonRagdoll, UnknownRootBoneIsRefused) {
    engine::testing::Harness h;
    h.AddResource("skeletons/arm", kArm);
    GameObject* enemy = h.Create("Enemy");
    ASSERT_TRUE(enemy->AddComponent<engine::SkeletonAnimation>()->SetSkeletonDataAsset("arm"));
    auto* ragdoll = enemy->AddComponent<engine::SkeletonRagdoll2D>();
    ragdoll->SetRootBone("tail");
    EXPECT_FALSE(ragdoll->Apply());
    // A refused Apply leaves nothing behind, so the same component can be given another root and
    // applied again.
    EXPECT_FALSE(ragdoll->IsApplied());
    ragdoll->SetRootBone("lower");  // a sub-tree: one free part, no hinge
    ASSERT_TRUE(ragdoll->Apply());
    EXPECT_EQ(ragdoll->PartFor("upper"), nullptr);
    ASSERT_NE(ragdoll->PartFor("lower"), nullptr);
    EXPECT_EQ(ragdoll->PartFor("lower")->GetComponent<engine::HingeJoint2D>(), nullptr);
}

// The joint follows the lifetimes of its bodies and of itself without dangling.
TEST(HingeJoint2D, ComesAndGoesWithItsBodies) {
    engine::testing::Harness h;
    GameObject* a = h.Create("A");
    auto* bodyA = a->AddComponent<engine::Rigidbody2D>();
    // Static, so that gravity does not pull the pivot down along with the swinging body.
    bodyA->SetBodyType(engine::RigidbodyType2D::Static);
    GameObject* b = h.Create("B");
    b->GetTransform()->SetPosition({1, 0, 0});
    auto* bodyB = b->AddComponent<engine::Rigidbody2D>();
    b->AddComponent<engine::BoxCollider2D>()->SetSize({0.2f, 0.2f});
    auto* hinge = b->AddComponent<engine::HingeJoint2D>();
    hinge->SetConnectedBody(bodyA);
    hinge->SetAnchor({-1, 0});  // pinned at A's origin
    h.StepSeconds(0.3f);
    ASSERT_TRUE(hinge->IsConnected());
    engine::Vector2 p = bodyB->Position();
    // Falling straight down by 0.3 would leave the body sqrt(1 + 0.09) = 1.04 from the origin,
    // outside the tolerance, so the distance tells a swing from a free fall.
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 1.0f, 0.02f);  // swings on a circle
    EXPECT_LT(p.y, -0.2f);

    bodyA->SetEnabled(false);
    // The link is gone at once when either side is disabled, but after enabling it takes a physics
    // step to come back.
    EXPECT_FALSE(hinge->IsConnected());
    bodyA->SetEnabled(true);
    h.StepPhysics(1);
    EXPECT_TRUE(hinge->IsConnected());
    hinge->SetEnabled(false);
    EXPECT_FALSE(hinge->IsConnected());
    hinge->SetEnabled(true);
    h.StepPhysics(1);
    EXPECT_TRUE(hinge->IsConnected());

    engine::Destroy(a);
    h.Step(2);
    EXPECT_FALSE(hinge->IsConnected());
    // The hinge outlives the body it was connected to and has to report null instead of keeping a
    // pointer to a destroyed object.
    EXPECT_EQ(hinge->ConnectedBody(), nullptr);
    engine::Destroy(b);
    h.Step(1);
    EXPECT_EQ(engine::PhysicsWorld2D::Get().JointCount(), 0);
}

}  // namespace
