#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::testing::Harness;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

class TransformTest : public ::testing::Test {
  protected:
    Harness h;
    engine::Transform* parent = h.Create("Parent")->GetTransform();
    engine::Transform* child = h.Create("Child")->GetTransform();
};

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementUnlessAskedOtherwise) {
    parent->SetPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 1});
    parent->SetLocalEulerAngles({0, 0, 90});
    child->SetPosition({10, 4, 0});
    child->SetParent(parent);
    ExpectNear(child->Position(), {10, 4, 0});
    ExpectNear(child->LocalPosition(), {2, 0, 0});
    ExpectNear(child->LossyScale(), {1, 1, 1});
    child->SetParent(nullptr, false);
    ExpectNear(child->Position(), {2, 0, 0});
}

TEST_F(TransformTest, WorldScaleIsTheProductOfLocalScalesAndGivesTheFacing) {
    parent->SetLocalScale({-1, 1, 1});
    child->SetParent(parent);
    child->SetLocalScale({2, 3, 1});
    ExpectNear(child->LossyScale(), {-2, 3, 1});
}

TEST_F(TransformTest, TranslateInSelfSpaceAppliesRotationButNotScale) {
    child->SetLocalScale({-1, 1, 1});
    child->Translate({-1, 0, 0});
    ExpectNear(child->Position(), {-1, 0, 0});
    child->SetLocalEulerAngles({0, 0, 90});
    child->Translate({1, 0, 0});
    ExpectNear(child->Position(), {-1, 1, 0});
}

TEST_F(TransformTest, EulerAnglesReadInZeroTo360AndRightAxisSetsTheRotation) {
    child->SetEulerAngles({0, 0, -90});
    EXPECT_NEAR(child->EulerAngles().z, 270, 1e-3);
    child->SetRight({0, 1, 0});
    EXPECT_NEAR(child->EulerAngles().z, 90, 1e-3);
    ExpectNear(child->Right(), {0, 1, 0});
    child->SetLocalRotation(Quaternion(0, 0, 2, 0));  // normalised on write
    EXPECT_NEAR(child->LocalRotation().z, 1, 1e-6);
    for (float deg : {0.0f, 30.0f, 179.0f, 250.0f, 359.0f}) {
        EXPECT_NEAR(Quaternion::Euler(0, 0, deg).EulerAngles().z, deg, 1e-3) << deg;
    }
}

TEST_F(TransformTest, PointTransformsIncludeScaleAndRoundTrip) {
    parent->SetPosition({1, 2, 0});
    parent->SetLocalScale({2, 2, 1});
    ExpectNear(parent->TransformPoint({1, 1, 0}), {3, 4, 0});
    ExpectNear(parent->InverseTransformPoint({3, 4, 0}), {1, 1, 0});
}

TEST_F(TransformTest, SiblingOrderAndChildLookUps) {
    auto* second = h.Create("Second")->GetTransform();
    child->SetParent(parent);
    second->SetParent(parent);
    EXPECT_EQ(parent->GetChild(0), child);
    second->SetAsFirstSibling();
    EXPECT_EQ(parent->GetChild(0), second);
    EXPECT_EQ(child->GetSiblingIndex(), 1);
    EXPECT_EQ(parent->Find("Child"), child);
    EXPECT_EQ(parent->Find("Nope"), nullptr);
    parent->SetParent(child);  // a cycle is refused
    EXPECT_EQ(parent->Parent(), nullptr);
    EXPECT_EQ(h.Log().Entries().size(), 1u);
    parent->DetachChildren();
    EXPECT_EQ(parent->ChildCount(), 0);
}

TEST_F(TransformTest, DestroyingAParentTakesItsChildren) {
    child->SetParent(parent);
    engine::Handle<engine::GameObject> c(child->GetGameObject());
    engine::Destroy(parent->GetGameObject());
    EXPECT_FALSE(c);
    h.Step();
    EXPECT_TRUE(h.GetEngine().Objects().empty());
}

}  // namespace
