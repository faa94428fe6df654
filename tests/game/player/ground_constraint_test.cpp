#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/layers.hpp"
#include "engine/skeleton/bone.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/utils.hpp"
#include "game/player/custom_ground_constraint.hpp"
#include "tests/game/player/hero_fixture.hpp"

namespace {

using engine::Vector3;
using game::CustomGroundConstraint;
using hero_test::HeroWorld;

// One constraint on the bone "l_leg_target" of a skeleton at the origin. The constraint's object
// sits at the local origin of an anchor at `at`, so its rest height is 0 in its own space.
struct Rig {
    CustomGroundConstraint* c = nullptr;
    engine::SkeletonAnimation* skeleton = nullptr;

    Rig(HeroWorld& w, Vector3 at, float castDistance = 5, float groundOffset = 0.1f) {
        engine::GameObject* root = w.h.Create("Rig");
        skeleton = root->AddComponent<engine::SkeletonAnimation>();
        skeleton->SetSkeletonDataAsset("hero_test");
        engine::GameObject* anchor = w.h.Create("Anchor");
        anchor->GetTransform()->SetParent(root->GetTransform(), false);
        anchor->GetTransform()->SetLocalPosition(at);
        engine::GameObject* target = w.h.Create("Target");
        target->GetTransform()->SetParent(anchor->GetTransform(), false);
        auto* follower = target->AddComponent<engine::BoneFollower>();
        follower->SetSkeletonAnimation(skeleton);
        follower->SetBoneName("l_leg_target");
        follower->SetMode(engine::BoneFollowerMode::Override);
        c = target->AddComponent<CustomGroundConstraint>();
        c->groundMask = engine::Layers::GetMask({"Map"});
        c->castDistance = castDistance;
        c->groundOffset = groundOffset;
    }
    float Y() const { return c->GetTransform()->Position().y; }
    float X() const { return c->GetTransform()->Position().x; }
    engine::Bone* Bone() const { return skeleton->GetSkeleton()->FindBone("l_leg_target"); }
};

TEST(GroundConstraint, ComesAliveAtItsOwnHeightAndRestPosition) {
    HeroWorld w;
    Rig rig(w, {2, 1.5f, 0});
    EXPECT_FLOAT_EQ(rig.c->LastHitY, 1.5f);
    EXPECT_EQ(rig.c->Transform.Get(), rig.c->GetTransform());
    EXPECT_FLOAT_EQ(rig.c->NormalPosition().y, 0);
}

TEST(GroundConstraint, SettlesOnFlatGroundAtItsOffsetNoFasterThanItsSpeed) {
    HeroWorld w;
    w.Ground(-10, 10, 0.3f);
    // The ray reaches groundOffset below the bone: ground 0.7 below is in reach of an offset 1.
    Rig rig(w, {0, 1, 0}, 5, 1);
    w.h.Step();
    EXPECT_NEAR(rig.Y(), 1 + 5 * w.Dt(), 1e-4);
    EXPECT_NEAR(rig.c->LastHitY, rig.Y(), 1e-6);
    // The bone is written where the transform stands (skeleton at the origin).
    EXPECT_NEAR(rig.Bone()->Y(), rig.Y(), 1e-4);
    w.h.Step(5);
    EXPECT_NEAR(rig.Y(), 1.3f, 1e-4);
    EXPECT_NEAR(rig.Bone()->WorldY(), 1.3f, 1e-4);
}

// Without ground in reach, or with the ray starting inside a collider, the bone holds the
// height it has.
TEST(GroundConstraint, HoldsItsHeightWithoutGroundInReachOrWhenTheRayStartsInsideACollider) {
    struct Case {
        const char* name;
        bool ceiling;  // a block around the ray's start, none under the bone
        float lastHitY;
        float expected;  // after one update, from a bone at 1
    };
    const float dt = 1 / 30.0f;
    for (const Case& c :
         {Case{"no ground", false, 1, 1}, Case{"no ground, pulled back", false, 2, 2 - 5 * dt},
          Case{"ray starts inside", true, 1, 1},
          Case{"ray starts inside, pulled back", true, 0.5f, 0.5f + 5 * dt}}) {
        SCOPED_TRACE(c.name);
        HeroWorld w;                           // no hero in this scene
        if (c.ceiling) w.Ground(-10, 10, 12);  // spans y 10..12, the ray starts at 6
        Rig rig(w, {0, 1, 0}, 5);
        if (c.ceiling) w.Ground(-10, 10, 8);  // y 6..8 covers the start
        rig.c->LastHitY = c.lastHitY;
        w.h.Step();
        EXPECT_NEAR(rig.Y(), c.expected, 1e-4);
        EXPECT_NEAR(rig.X(), 0, 1e-6);
    }
}

// Edge mode: the foot steps forward onto a lower edge when the ground found further down lies
// more than 0.2 below its rest height and its partner has stepped (or it has none).
TEST(GroundConstraint, EdgeModeStepsTheFootTowardsTheFacingSideOntoALowerEdge) {
    struct Case {
        const char* name;
        float drop;  // ground below the bone
        float facing;
        float partnerDelta;  // NaN: no partner
        float shift;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"0.15 below", 0.15f, 1, none, 0},
        {"0.3 below, no partner", 0.3f, 1, none, 0.2f},
        {"0.3 below, facing left", 0.3f, -1, none, -0.2f},
        {"partner has not stepped", 0.3f, 1, 0.05f, 0},
        {"partner has stepped back", 0.3f, 1, -0.15f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        w.Ground(90, 110, 0);
        w.MakeHero({100, 0, 0});  // the hero is far away; its facing counts
        game::Utils::SetGlobalScale(w.hero->GetTransform(), {c.facing, 1, 1});
        // Ground at -drop under the bone, and 0.1 lower once the foot has stepped.
        w.Ground(-0.1f, 0.1f, 1 - c.drop);
        w.Ground(0.1f, 1, 1 - c.drop - 0.1f);
        w.Ground(-1, -0.1f, 1 - c.drop - 0.1f);
        Rig rig(w, {0, 1, 0}, 1, 0);
        rig.c->additionalCheckOffset = 1;
        rig.c->NeedsAdditional = true;
        if (!std::isnan(c.partnerDelta)) {
            Rig partner(w, {-5, 20, 0});
            partner.c->HitXDelta = c.partnerDelta;
            partner.c->SetEnabled(false);
            rig.c->AttachedAdditional = partner.c;
            w.h.Step();
        } else {
            w.h.Step();
        }
        EXPECT_NEAR(rig.X(), c.shift, 1e-4);
        EXPECT_NEAR(rig.c->HitXDelta, c.shift, 1e-4);
        // At once on what is found there, without the gradual move.
        EXPECT_NEAR(rig.Y(), 1 - c.drop - (c.shift != 0 ? 0.1f : 0), 1e-4);
        EXPECT_NEAR(rig.c->LastHitY, rig.Y(), 1e-6);
    }
}

TEST(GroundConstraint, EdgeModeNeedsAHeroAndAnEdgeWithinItsExtraReach) {
    HeroWorld w;  // no hero: the additional test does not run
    w.Ground(-1, 1, 0.7f);
    Rig rig(w, {0, 1, 0}, 1, 0);
    rig.c->additionalCheckOffset = 1;
    rig.c->NeedsAdditional = true;
    w.h.Step();
    EXPECT_NEAR(rig.Y(), 1, 1e-4);
    EXPECT_NEAR(rig.X(), 0, 1e-4);
}

TEST(GroundConstraint, WarpModePullsTheBoneDownUnlessItIsInsideGround) {
    struct Case {
        const char* name;
        float groundTop;  // NaN: none
        float y;          // expected after one update, from 1
        float lastHitY;
    };
    const float dt = 1 / 30.0f;
    const float none = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c :
         {Case{"ground below", -0.5f, 1 - 5 * dt, -0.5f}, Case{"nothing within reach", none, 1, 3},
          // Inside ground the normal mode runs: up towards the top plus offset.
          Case{"inside ground", 1.5f, 1 + 5 * dt, 1 + 5 * dt}}) {
        SCOPED_TRACE(c.name);
        HeroWorld w;
        if (!std::isnan(c.groundTop)) w.Ground(-1, 1, c.groundTop);
        w.Ground(-1, 1, -3);  // beyond castDistance 2 below
        Rig rig(w, {0, 1, 0}, 2);
        rig.c->WarpToGrounded = true;
        rig.c->LastHitY = 3;
        if (c.name == std::string("inside ground")) rig.c->LastHitY = 1;
        w.h.Step();
        EXPECT_NEAR(rig.Y(), c.y, 1e-4);
        EXPECT_NEAR(rig.c->LastHitY, c.lastHitY, 1e-4);
    }
}

TEST(GroundConstraint, ResetReturnsToTheRestPositionOutOfWarpMode) {
    HeroWorld w;
    w.Ground(-10, 10, 0);
    Rig rig(w, {0, 1, 0});
    rig.c->WarpToGrounded = true;
    w.h.Step(40);
    ASSERT_NEAR(rig.Y(), 0, 1e-4);
    rig.c->DoReset();
    EXPECT_FALSE(rig.c->WarpToGrounded);
    // Back at the rest height, where the ground (1 below) is out of the normal ray's reach.
    EXPECT_NEAR(rig.Y(), 1, 1e-4);
    EXPECT_NEAR(rig.c->LastHitY, 1, 1e-4);
    EXPECT_NEAR(rig.Bone()->Y(), 1, 1e-4);
}

}  // namespace
