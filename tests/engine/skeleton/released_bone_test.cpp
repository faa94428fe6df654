#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/testing/harness.hpp"
#include "test_skeletons.hpp"

namespace {

using engine::GameObject;

// A bone whose follower is switched to override and carries a dynamic body is driven by the
// body: it falls under gravity and comes to rest on the ground.
TEST(ReleasedBone, FallsUnderGravityAndStopsOnTheGround) {
    engine::testing::Harness h;
    h.AddResource("skeletons/figure", skeleton_test::kFigure);
    GameObject* enemy = h.Create("Enemy");
    auto* s = enemy->AddComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(s->SetSkeletonDataAsset("figure"));
    s->State()->SetAnimation(0, "arm_up", true);

    GameObject* ground = h.Create("Ground");
    ground->GetTransform()->SetPosition({0, -3, 0});
    ground->AddComponent<engine::BoxCollider2D>()->SetSize({20, 1});

    GameObject* part = h.Create("ArmPart");
    part->GetTransform()->SetParent(enemy->GetTransform(), false);
    auto* follower = part->AddComponent<engine::BoneFollower>();
    follower->SetBoneName("arm");
    h.Step(1);  // following: the part sits on the bone
    EXPECT_NEAR(part->GetTransform()->Position().y, 2, 1e-3);

    part->AddComponent<engine::BoxCollider2D>()->SetSize({0.4f, 0.4f});
    auto* body = part->AddComponent<engine::Rigidbody2D>();
    follower->SetMode(engine::BoneFollowerMode::Override);
    body->SetGravityScale(2);
    h.StepSeconds(1.0f);
    engine::Bone* arm = s->GetSkeleton()->FindBone("arm");
    EXPECT_LT(arm->WorldY(), 1.0f);  // it fell
    h.StepSeconds(3.0f);
    float rest = arm->WorldY();
    EXPECT_NEAR(rest, -2.5f + 0.2f, 0.05f);  // on top of the ground
    h.StepSeconds(0.5f);
    EXPECT_NEAR(arm->WorldY(), rest, 1e-3);  // and stays
}

}  // namespace
