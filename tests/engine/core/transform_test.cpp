/*
 * Checks the placement arithmetic of transforms, the order of children, and the effects of
 * re-parenting and destroying. The small tests compare with hand-worked numbers through
 * ExpectNear. The large hierarchy test instead recomputes world values from local ones with the
 * Fresh helpers and compares bit patterns, so those helpers must round exactly as the engine does,
 * and even a reordered multiplication can make it fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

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
    // The world offset from the parent is (0, 4, 0). Undoing the 90 degree turn gives (4, 0, 0),
    // and dividing by the scale of 2 gives the local (2, 0, 0). Passing false later keeps that
    // local value, which then becomes the world position.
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
    // The scale of -1 does not flip the step, so x goes to -1. After the 90 degree turn a step of
    // (1, 0, 0) points along y, giving (-1, 1, 0).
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
    // Angles above 180 must come back as they went in, not as negative ones: 250 stays 250 rather
    // than -110.
    for (float deg : {0.0f, 30.0f, 179.0f, 250.0f, 359.0f}) {
        EXPECT_NEAR(Quaternion::Euler(0, 0, deg).EulerAngles().z, deg, 1e-3) << deg;
    }
}

TEST_F(TransformTest, PointTransformsIncludeScaleAndRoundTrip) {
    parent->SetPosition({1, 2, 0});
    parent->SetLocalScale({2, 2, 1});
    // Scale comes before the offset: 1 * 2 + 1 = 3 and 1 * 2 + 2 = 4.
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
    // child is already below parent, so this would close a loop; the call leaves parent a root and
    // adds one log entry.
    parent->SetParent(child);  // a cycle is refused
    EXPECT_EQ(parent->Parent(), nullptr);
    EXPECT_EQ(h.Log().Entries().size(), 1u);
    parent->DetachChildren();
    EXPECT_EQ(parent->ChildCount(), 0);
}

// The world values as the parent chain gives them, read through the local values only.
Vector3 FreshPoint(const engine::Transform* t, Vector3 p) {
    // Climbs from t to the root, applying scale, then rotation, then offset at each level. A null
    // t returns p unchanged.
    for (; t != nullptr; t = t->Parent())
        p = t->LocalPosition() + t->LocalRotation() * Vector3::Scale(t->LocalScale(), p);
    return p;
}

// Undoes the levels from the root down, and within a level the offset, then the rotation, then the
// scale, the reverse of FreshPoint. An axis with scale 0 cannot be undone and gives 0 instead of a
// division by zero. t must not be null.
Vector3 FreshInverse(const engine::Transform* t, Vector3 p) {
    if (t->Parent() != nullptr) p = FreshInverse(t->Parent(), p);
    p = Quaternion::Inverse(t->LocalRotation()) * (p - t->LocalPosition());
    Vector3 s = t->LocalScale();
    return {s.x == 0 ? 0 : p.x / s.x, s.y == 0 ? 0 : p.y / s.y, s.z == 0 ? 0 : p.z / s.z};
}

// Multiplies from the root down, as (root * middle) * leaf. Floating-point products depend on
// grouping, so another order could change the last bits.
Quaternion FreshRotation(const engine::Transform* t) {
    return t->Parent() != nullptr ? FreshRotation(t->Parent()) * t->LocalRotation()
                                  : t->LocalRotation();
}

// Groups the other way from FreshRotation: it starts at t and multiplies upwards. Rotation plays
// no part in it.
Vector3 FreshScale(const engine::Transform* t) {
    Vector3 s = t->LocalScale();
    for (const engine::Transform* p = t->Parent(); p != nullptr; p = p->Parent())
        s = Vector3::Scale(s, p->LocalScale());
    return s;
}

// Comparing bits tells -0.0 from 0.0, which == treats as equal, and allows no rounding difference.
// bit_cast compiles only if Vector3 has exactly the size of three 32-bit values.
std::array<std::uint32_t, 3> Bits(Vector3 v) {
    return std::bit_cast<std::array<std::uint32_t, 3>>(v);
}

std::array<std::uint32_t, 4> Bits(Quaternion q) {
    return std::bit_cast<std::array<std::uint32_t, 4>>(q);
}

// World reads are kept between changes: after every kind of change to a hierarchy whose values
// were all read just before, each read gives exactly (bit for bit) what the chain gives afresh,
// and the hierarchy stamps show what moved.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeOfTheHierarchy) {
    // a > b > c, and d apart.
    engine::Transform* a = parent;
    engine::Transform* b = child;
    engine::Transform* c = h.Create("Leaf")->GetTransform();
    engine::Transform* d = h.Create("Other")->GetTransform();
    b->SetParent(a);
    c->SetParent(b);
    c->SetLocalPosition({0.7f, -1.3f, 0});
    const std::vector<engine::Transform*> all{a, b, c, d};
    const std::vector<Vector3> probes{{0.3f, -1.7f, 0.25f}, {-0.0f, 1.5f, -0.0f}};
    // Reads the world values before a change, so that one wrongly kept afterwards shows up as a
    // mismatch.
    auto readAll = [&] {
        for (engine::Transform* t : all) {
            Vector3 o, x, y;
            t->AxisPoints(o, x, y);
            (void)t->Position();
            (void)t->Rotation();
            (void)t->LossyScale();
            (void)t->HierarchyChangeStamp();
        }
    };
    struct Case {
        std::string name;
        std::function<void()> change;
        std::set<engine::Transform*> moved;
    };
    // The cases run in order on one hierarchy, each starting from what the last one left, so
    // moving or removing one changes the expected sets after it. It begins as a > b > c with d
    // apart, becomes d > b > c, then a > c and d > b, and ends with c detached.
    const std::vector<Case> cases{
        {"root moved",
         [&] {
             a->SetLocalPosition({3, -2, 0});
         },
         {a, b, c}},
        {"root turned",
         [&] {
             a->SetLocalEulerAngles({0, 0, 30});
         },
         {a, b, c}},
        {"middle flipped and stretched",
         [&] {
             b->SetLocalScale({-1, 2, 1});
         },
         {b, c}},
        {"leaf placed in world space",
         [&] {
             c->SetPosition({1, 1, 0});
             c->SetRotation(Quaternion::Euler(0, 0, -45));
         },
         {c}},
        {"values written again",
         [&] {
             // Writing back equal values must not raise any stamp, hence the empty set.
             a->SetLocalPosition(a->LocalPosition());
             b->SetLocalScale(b->LocalScale());
         },
         {}},
        {"middle re-parented, locals kept", [&] { b->SetParent(d, false); }, {b, c}},
        {"new parent moved",
         [&] {
             d->Translate({0.5f, 0, 0});
         },
         {d, b, c}},
        {"leaf re-parented, world kept", [&] { c->SetParent(a); }, {c}},
        {"signed zeros in a flipped leaf",
         [&] {
             c->SetLocalPosition({-0.0f, 2, -0.0f});
             c->SetLocalScale({-1, 1, 1});
         },
         {c}},
        {"signed zeros in an unturned root",
         [&] {
             d->SetLocalPosition({-0.0f, 2, -0.0f});
             d->SetLocalScale({-1, 1, 1});
         },
         {d, b}},
        {"leaf's new parent moved",
         [&] {
             a->Translate({0, 0.25f, 0}, engine::Space::World);
         },
         {a, c}},
        {"old parent turned after the leaf left", [&] { b->Rotate(15); }, {b}},
        {"children detached", [&] { a->DetachChildren(); }, {c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        readAll();
        const std::uint64_t before = engine::Transform::ChangeCounter();
        k.change();
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i]->Name());
            const engine::Transform* t = all[i];
            Vector3 o, x, y;
            t->AxisPoints(o, x, y);
            EXPECT_EQ(Bits(o), Bits(FreshPoint(t, Vector3::Zero())));
            EXPECT_EQ(Bits(x), Bits(FreshPoint(t, Vector3::Right())));
            EXPECT_EQ(Bits(y), Bits(FreshPoint(t, Vector3::Up())));
            // A root's position is compared with its local value directly, because adding a
            // rotated zero, as FreshPoint would, can turn -0.0 into 0.0 and change the bits.
            const Vector3 position = t->Parent() != nullptr
                                         ? FreshPoint(t->Parent(), t->LocalPosition())
                                         : t->LocalPosition();
            EXPECT_EQ(Bits(t->Position()), Bits(position));
            EXPECT_EQ(Bits(t->Rotation()), Bits(FreshRotation(t)));
            EXPECT_EQ(Bits(t->EulerAngles()), Bits(FreshRotation(t).EulerAngles()));
            EXPECT_EQ(Bits(t->LossyScale()), Bits(FreshScale(t)));
            for (Vector3 probe : probes) {
                EXPECT_EQ(Bits(t->TransformPoint(probe)), Bits(FreshPoint(t, probe)));
                EXPECT_EQ(Bits(t->InverseTransformPoint(probe)), Bits(FreshInverse(t, probe)));
            }
            // Tests both directions: a transform in the set must have a newer stamp, and one
            // outside it must not.
            EXPECT_EQ(t->HierarchyChangeStamp() > before, k.moved.contains(all[i]));
        }
    }
}

TEST_F(TransformTest, DestroyingAParentTakesItsChildren) {
    child->SetParent(parent);
    engine::Handle<engine::GameObject> c(child->GetGameObject());
    engine::Destroy(parent->GetGameObject());
    // The child's handle goes false within the Destroy call, before a frame has run; the engine's
    // object list is checked after the step.
    EXPECT_FALSE(c);
    h.Step();
    EXPECT_TRUE(h.GetEngine().Objects().empty());
}

}  // namespace
