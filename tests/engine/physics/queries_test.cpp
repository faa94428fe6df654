/*
 * Checks that rays, overlaps and tap rays find the right colliders, above all just after a
 * transform, parent or body has changed. Each test builds objects in the fixture's Harness,
 * changes them and compares the collider found with the one Of returns, usually probing the old
 * place as well so that a stale shape shows up. Many queries follow a change with no step between,
 * while others step first, so both ways of bringing shapes up to date are covered. The expected
 * numbers follow from box centres and half sizes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/layers.hpp"
#include "engine/physics/circle_collider_2d.hpp"
#include "engine/physics/edge_collider_2d.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_2d.hpp"
#include "physics_test_helpers.hpp"

namespace {

using engine::Collider2D;
using engine::LayerMask;
using engine::Physics2D;
using engine::RaycastHit2D;
using engine::RigidbodyType2D;
using engine::testing::Harness;
using namespace physics_test;

const int kMap = engine::Layers::NameToLayer("Map");
const int kObjects = engine::Layers::NameToLayer("Additional Objects");

// Moves its object when switched off.
class MovesWhenSwitchedOff : public engine::ScriptComponent {
  public:
    // Destroying the object runs this during the removal, which makes a transform change at the
    // last moment its collider still exists.
    void OnDisable() override { GetTransform()->SetPosition({99, 99, 0}); }
};

// GoogleTest builds a new fixture for each test, so every test starts with its own Harness and no
// objects from the one before.
class QueriesTest : public ::testing::Test {
  protected:
    Harness h;
    Collider2D* Of(GameObject* go) { return go->GetComponent<Collider2D>(); }
};

TEST_F(QueriesTest, RaycastReportsTheFirstHitWithPointNormalDistanceAndFraction) {
    GameObject* wall = MakeBox(h, "Wall", {5, 0}, {2, 4});
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0}, 10);  // direction normalised
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.Get(), Of(wall));
    EXPECT_EQ(hit.GetTransform(), wall->GetTransform());
    // The wall is 2 wide and centred at x = 5, so its near face is at 4. The distance is 4
    // although the direction passed in has length 2, and the fraction is 4 / 10 = 0.4.
    EXPECT_NEAR(hit.point.x, 4, 1e-5f);
    EXPECT_NEAR(hit.point.y, 0, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-5f);
    EXPECT_NEAR(hit.distance, 4, 1e-5f);
    EXPECT_NEAR(hit.fraction, 0.4f, 1e-5f);

    RaycastHit2D unlimited = Physics2D::Raycast({0, 0}, {1, 0});
    EXPECT_NEAR(unlimited.distance, 4, 1e-4f);
    // A miss is the empty hit.
    RaycastHit2D miss = Physics2D::Raycast({0, 0}, {1, 0}, 3.5f);
    EXPECT_FALSE(miss);
    EXPECT_EQ(miss.point, Vector2(0, 0));
    EXPECT_EQ(miss.distance, 0);
}

TEST_F(QueriesTest, RaycastAllSortsByDistanceAndTheMaskExcludes) {
    MakeBox(h, "Far", {9, 0}, {1, 1}, false, kMap);
    MakeBox(h, "Near", {3, 0}, {1, 1}, false, kMap);
    MakeBox(h, "Trigger", {6, 0}, {1, 1}, true, kMap);
    MakeBox(h, "Other", {4.5f, 0}, {1, 1}, false, kObjects);
    auto hits = Physics2D::RaycastAll({0, 0}, {1, 0}, 20);
    std::vector<std::string> names;
    for (auto& hit : hits) names.push_back(hit.GetTransform()->GetGameObject()->Name());
    // The near faces are at 2.5, 4, 5.5 and 8.5. The boxes were created in another order, so a
    // list in creation order would fail here.
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Other", "Trigger", "Far"}));
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);

    auto map = Physics2D::RaycastAll({0, 0}, {1, 0}, 20, engine::Layers::GetMask({"Map"}));
    // Near, Far and Trigger: a trigger on a layer in the mask counts like a solid.
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(
        Physics2D::Raycast({0, 0}, {1, 0}, 20, engine::Layers::GetMask({"Additional Objects"}))
            .GetTransform()
            ->GetGameObject()
            ->Name(),
        "Other");
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 20, LayerMask(1u << 20)));
}

TEST_F(QueriesTest, ARayStartingInsideHitsAtFractionZero) {
    GameObject* block = MakeBox(h, "Block", {0, 0}, {2, 2});
    MakeBox(h, "Beyond", {5, 0}, {1, 1});
    RaycastHit2D hit = Physics2D::Raycast({0.5f, 0.25f}, {1, 0}, 10);
    EXPECT_EQ(hit.collider.Get(), Of(block));
    EXPECT_EQ(hit.fraction, 0);
    EXPECT_EQ(hit.distance, 0);
    EXPECT_EQ(hit.point, Vector2(0.5f, 0.25f));
    // The ray crosses no face on its way in, so the normal expected is the reverse of its
    // direction.
    EXPECT_EQ(hit.normal, Vector2(-1, 0));
    auto all = Physics2D::RaycastAll({0.5f, 0.25f}, {1, 0}, 10);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.Get(), Of(block));
    EXPECT_EQ(all[0].distance, 0);
}

TEST_F(QueriesTest, AZeroLengthRayTestsWhetherAColliderCoversThePoint) {
    GameObject* block = MakeBox(h, "Block", {0, 0}, {2, 2});
    EXPECT_EQ(Physics2D::Raycast({0.3f, -0.9f}, {0, -1}, 0).collider.Get(), Of(block));
    // No length is given here, so the zero direction alone must turn the ray into a point test.
    EXPECT_EQ(Physics2D::Raycast({0.3f, -0.9f}, {0, 0}).collider.Get(), Of(block));
    EXPECT_TRUE(Physics2D::Raycast({1, 1}, {0, 0}, 0));  // a corner is covered
    // The side is at x = 1, so a point 0.01 beyond it must miss: shapes carry no margin that wide.
    EXPECT_FALSE(Physics2D::Raycast({1.01f, 0}, {1, 0}, 0));
}

TEST_F(QueriesTest, ARayFromASurfaceHitsOnlyWhenItPointsIntoIt) {
    // Centred at y = -0.5 and 1 high, the ground has its top at exactly y = 0, where all three
    // rays start. A character's ray from its feet relies on this: it must see the floor below but
    // not be stopped by it when looking sideways or up.
    MakeBox(h, "Ground", {0, -0.5f}, {10, 1});
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, {0, -1}, 0.1f));  // into the ground
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3));     // along its top
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}, 3));     // away from it
}

TEST_F(QueriesTest, QueriesSeeTransformsMovedByCodeAtOnce) {
    GameObject* platform = MakeBox(h, "Platform", {0, 0}, {2, 0.5f});
    AddBody(platform, RigidbodyType2D::Kinematic);
    GameObject* wall = MakeBox(h, "Wall", {0, 0}, {1, 1});
    MoveTo(platform, {0, 5});
    MoveTo(wall, {10, 10});
    // No step runs between the moves and these queries. The platform has a body and the wall has
    // none, so both kinds of collider must follow their transforms. The platform's top is at 5 +
    // 0.25 = 5.25.
    EXPECT_EQ(Physics2D::Raycast({0, 10}, {0, -1}, 20).collider.Get(), Of(platform));
    EXPECT_NEAR(Physics2D::Raycast({0, 10}, {0, -1}, 20).point.y, 5.25f, 1e-5f);
    EXPECT_EQ(Physics2D::OverlapPoint({10, 10}), Of(wall));
    // A parent's move carries its children's colliders.
    GameObject* parent = h.Create("Parent");
    GameObject* child = MakeBox(h, "Child", {0, 0}, {1, 1});
    child->GetTransform()->SetParent(parent->GetTransform());
    MoveTo(parent, {-20, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({-20, 0}), Of(child));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // Scale changes the shape.
    child->GetTransform()->SetLocalScale({4, 1, 1});
    // At scale 4 the box reaches from -22 to -18; unscaled it would end at -19.5 and miss this
    // point.
    EXPECT_EQ(Physics2D::OverlapPoint({-18.5f, 0}), Of(child));
}

TEST_F(QueriesTest, QueriesSeeMovesOfAnyAncestorAndOfSubtreesMovedToAnotherParent) {
    // A collider two levels down, on a body of its own, and one on its grandparent's body.
    GameObject* root = h.Create("Root");
    GameObject* middle = h.Create("Middle");
    middle->GetTransform()->SetParent(root->GetTransform());
    GameObject* leaf = MakeBox(h, "Leaf", {0, 0}, {1, 1});
    leaf->GetTransform()->SetParent(middle->GetTransform());
    // The leaf gets a body of its own below the one the root gets later, while the crate has none
    // and so belongs to the root's body. A move of the root must reach both.
    AddBody(leaf, RigidbodyType2D::Kinematic);
    GameObject* crate = MakeBox(h, "Crate", {0, 3}, {1, 1});
    crate->GetTransform()->SetParent(root->GetTransform());
    AddBody(root, RigidbodyType2D::Kinematic);
    h.StepPhysics(1);
    for (Vector2 to : {Vector2(5, 0), Vector2(5, -4), Vector2(-7, 2)}) {
        // Each move is followed by queries with no step, so the root's move has to reach the leaf
        // through the middle object, which has no collider or body to pass it on.
        MoveTo(root, to);
        EXPECT_EQ(Physics2D::OverlapPoint(to), Of(leaf)) << to.x << "," << to.y;
        EXPECT_EQ(Physics2D::OverlapPoint(to + Vector2(0, 3)), Of(crate));
    }
    // Turning the middle object swings the leaf about it; the crate stays.
    middle->GetTransform()->SetLocalPosition({0, 0, 0});
    leaf->GetTransform()->SetLocalPosition({2, 0, 0});
    middle->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    // The loop left the root at (-7, 2). A quarter turn takes the leaf's offset from (2, 0) to (0,
    // 2), so it lands at (-7, 4), right under the crate at (-7, 5).
    EXPECT_EQ(Physics2D::OverlapPoint({-7, 4}), Of(leaf));
    EXPECT_EQ(Physics2D::OverlapPoint({-7, 5}), Of(crate));
    // A subtree moved under another parent follows that parent from then on.
    GameObject* other = h.Create("Other");
    MoveTo(other, {30, 0});
    // Passing false keeps the local position and turn, so the middle object jumps to (30, 0) and
    // its quarter turn still puts the leaf 2 above it.
    middle->GetTransform()->SetParent(other->GetTransform(), false);
    EXPECT_EQ(Physics2D::OverlapPoint({30, 2}), Of(leaf));
    MoveTo(other, {40, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({40, 2}), Of(leaf));
    EXPECT_EQ(Physics2D::OverlapPoint({30, 2}), nullptr);
    // An object that moves while it is switched off for its removal is freed before any query
    // looks: nothing of it is left behind.
    GameObject* mover = h.Create("Mover");
    mover->AddComponent<MovesWhenSwitchedOff>();
    AddBox(mover, {1, 1});
    MoveTo(mover, {60, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({60, 0}), Of(mover));
    h.GetEngine().Destroy(mover);
    h.Step();
    EXPECT_EQ(Physics2D::OverlapPoint({99, 99}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({60, 0}), nullptr);
    // The root must still carry the crate after losing the other subtree and after the removal
    // above.
    MoveTo(root, {0, 0});
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), Of(crate));
}

// Colliders two levels below a body's object, a solid and a trigger, keep their place against
// the body while only the body moves, and are placed again after any other change: of a
// transform between them and the body, of the body object's turn or scale, or above it.
// A collider rides on the body of whatever it hangs under once an ancestor of it (not itself)
// takes a new parent, and on none once it hangs under no body again; a parent change elsewhere
// changes nothing of it.
TEST_F(QueriesTest, ACollidersBodyFollowsTheParentChangesOfItsAncestors) {
    GameObject* root = h.Create("Root");
    GameObject* middle = h.Create("Middle");
    middle->GetTransform()->SetParent(root->GetTransform());
    GameObject* leaf = MakeBox(h, "Leaf", {0, 0}, {1, 1});
    leaf->GetTransform()->SetParent(middle->GetTransform(), false);
    GameObject* carrier = h.Create("Carrier");
    MoveTo(carrier, {10, 0});
    engine::Rigidbody2D* carried = AddBody(carrier, RigidbodyType2D::Kinematic);
    // Stepping first settles the collider with no body, so the parent change below has to alter an
    // attachment already made.
    h.StepPhysics(1);
    Collider2D* c = Of(leaf);
    EXPECT_EQ(c->AttachedRigidbody(), nullptr);

    // The leaf's own parent stays the same; the change happens one level above it. With false the
    // root keeps its local position and so moves to the carrier at (10, 0).
    root->GetTransform()->SetParent(carrier->GetTransform(), false);
    h.StepPhysics(1);
    EXPECT_EQ(c->AttachedRigidbody(), carried);
    MoveTo(carrier, {20, 5});
    EXPECT_EQ(Physics2D::OverlapPoint({20, 5}), c);
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), nullptr);

    GameObject* elsewhere = h.Create("Elsewhere");
    elsewhere->GetTransform()->SetParent(carrier->GetTransform());
    h.StepPhysics(1);
    EXPECT_EQ(c->AttachedRigidbody(), carried);

    // Without the false argument the world position is kept: the leaf stays at (20, 5) while its
    // former carrier goes on to (30, 0).
    root->GetTransform()->SetParent(nullptr);
    MoveTo(carrier, {30, 0});
    h.StepPhysics(1);
    EXPECT_EQ(c->AttachedRigidbody(), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 5}), c);
    EXPECT_EQ(Physics2D::OverlapPoint({30, 0}), nullptr);
}

TEST_F(QueriesTest, CollidersBelowABodyFollowEveryChangeBetweenThemAndTheBody) {
    GameObject* top = h.Create("Top");
    GameObject* body = h.Create("Body");
    body->GetTransform()->SetParent(top->GetTransform());
    AddBody(body, RigidbodyType2D::Kinematic);
    GameObject* middle = h.Create("Middle");
    middle->GetTransform()->SetParent(body->GetTransform());
    middle->GetTransform()->SetLocalPosition({1, 0, 0});
    GameObject* solid = MakeBox(h, "Solid", {0, 0}, {0.4f, 0.4f});
    GameObject* trigger = MakeBox(h, "Trigger", {0, 0}, {0.4f, 0.4f}, true);
    solid->GetTransform()->SetParent(middle->GetTransform());
    trigger->GetTransform()->SetParent(middle->GetTransform());
    // The offsets put the solid at (2, 0) and the trigger at (1, 1), so turning or mirroring the
    // body moves both, and each to a different place.
    solid->GetTransform()->SetLocalPosition({1, 0, 0});
    trigger->GetTransform()->SetLocalPosition({0, 1, 0});
    h.StepPhysics(1);
    engine::Transform* b = body->GetTransform();
    // The changes build on each other: a row starts from the state the rows before it left, so the
    // later body moves happen with the body already turned and mirrored. Reordering or removing a
    // row changes what the following ones test.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"the body moves", [&] { b->SetPosition({5, 2, 0}); }},
        {"the body moves again", [&] { b->SetPosition({-3, 7, 0}); }},
        {"the body is mirrored", [&] { b->SetLocalScale({-1, 1, 1}); }},
        {"the body turns", [&] { b->SetLocalEulerAngles({0, 0, 30}); }},
        {"the body moves turned", [&] { b->SetPosition({2, -1, 0}); }},
        {"the middle object moves",
         [&] { middle->GetTransform()->SetLocalPosition({0.5f, -2, 0}); }},
        {"the middle object turns",
         [&] { middle->GetTransform()->SetLocalEulerAngles({0, 0, -45}); }},
        {"the solid moves", [&] { solid->GetTransform()->SetLocalPosition({2, 0.5f, 0}); }},
        {"the object above grows", [&] { top->GetTransform()->SetLocalScale({2, 2, 1}); }},
        {"the object above moves", [&] { top->GetTransform()->SetPosition({10, 0, 0}); }},
        {"the body moves at last", [&] { b->SetPosition({20, 3, 0}); }},
    };
    for (const auto& c : changes) {
        // The old places are read before the change, and the new ones after the step, from the
        // transforms. The test therefore needs no expected coordinates of its own; it asks that
        // colliders and transforms agree.
        const Vector3 wasSolid = solid->GetTransform()->Position();
        const Vector3 wasTrigger = trigger->GetTransform()->Position();
        c.apply();
        h.StepPhysics(1);
        const Vector3 atSolid = solid->GetTransform()->Position();
        const Vector3 atTrigger = trigger->GetTransform()->Position();
        EXPECT_EQ(Physics2D::OverlapPoint({atSolid.x, atSolid.y}), Of(solid)) << c.change;
        EXPECT_EQ(Physics2D::OverlapPoint({atTrigger.x, atTrigger.y}), Of(trigger)) << c.change;
        // A shorter move may leave the box over its old point. Even at scale 2 the box is 0.8
        // wide, so its corners are about 0.57 from its centre, and after a move of more than 1 it
        // cannot cover that point.
        if (Vector2(wasSolid - atSolid).Magnitude() > 1) {
            EXPECT_EQ(Physics2D::OverlapPoint({wasSolid.x, wasSolid.y}), nullptr) << c.change;
        }
        if (Vector2(wasTrigger - atTrigger).Magnitude() > 1) {
            EXPECT_EQ(Physics2D::OverlapPoint({wasTrigger.x, wasTrigger.y}), nullptr) << c.change;
        }
    }
}

TEST_F(QueriesTest, DisabledCollidersAndNonSimulatedBodiesTakePartInNothing) {
    GameObject* a = MakeBox(h, "A", {0, 0}, {1, 1});
    GameObject* b = MakeBox(h, "B", {3, 0}, {1, 1});
    auto* rb = AddBody(b, RigidbodyType2D::Dynamic);
    rb->SetGravityScale(0);
    rb->SetVelocity({1, 0});
    // Two ways of leaving the simulation are tested side by side: A through its collider, B
    // through its body. The ray runs through both places and must find neither.
    Of(a)->SetEnabled(false);
    rb->SetSimulated(false);
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 20));
    EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 1), nullptr);
    h.StepPhysics(5);
    // With gravity off and a velocity of 1, a simulated body would have moved along x by now. The
    // velocity itself must survive the time out, as the last line checks.
    EXPECT_NEAR(b->GetTransform()->Position().x, 3, 1e-6f);  // not moving either
    rb->SetSimulated(true);
    Of(a)->SetEnabled(true);
    EXPECT_EQ(Physics2D::Raycast({-5, 0}, {1, 0}, 20).collider.Get(), Of(a));
    EXPECT_EQ(rb->Velocity(), Vector2(1, 0));
}

// A body out of the simulation is carried about by its transform (its parent moving and turning
// it, a trigger below it moved on it): once back, its colliders are found where their transforms
// are, none where they were; read while out, it is where its transform is.
TEST_F(QueriesTest, ABodyOutOfTheSimulationComesBackWhereItsTransformIs) {
    GameObject* holder = h.Create("Holder");
    GameObject* part = MakeBox(h, "Part", {0, 0}, {1, 1});
    part->GetTransform()->SetParent(holder->GetTransform());
    auto* rb = AddBody(part, RigidbodyType2D::Kinematic);
    GameObject* tip = MakeBox(h, "Tip", {2, 0}, {0.5f, 0.5f}, true);
    tip->GetTransform()->SetParent(part->GetTransform());
    rb->SetSimulated(false);
    h.StepPhysics(1);
    for (int i = 1; i <= 4; ++i) {
        holder->GetTransform()->SetPosition({10.0f * i, 0, 0});
        holder->GetTransform()->SetEulerAngles({0, 0, 90.0f * i});
        tip->GetTransform()->SetLocalPosition({2.0f + 0.25f * i, 0, 0});
        h.StepPhysics(1);
        // The part's transform is at this very point, yet nothing may be found there while its
        // body is out, even after a step.
        EXPECT_EQ(Physics2D::OverlapPoint({10.0f * i, 0}), nullptr) << i;
    }
    // A whole turn at x = 40: the tip is 3 to the right.
    rb->SetSimulated(true);
    // No step follows the return, so the colliders must be placed from the transforms at once.
    EXPECT_EQ(Physics2D::OverlapPoint({40, 0}), Of(part));
    EXPECT_EQ(Physics2D::OverlapPoint({43, 0}), Of(tip));
    // This is where the tip would be at its first offset of 2. It has moved to 2 + 4 * 0.25 = 3
    // meanwhile, so a hit here would mean the old offset was kept.
    EXPECT_EQ(Physics2D::OverlapPoint({42, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({2, 0}), nullptr);

    rb->SetSimulated(false);
    for (int i = 1; i <= 3; ++i) {
        holder->GetTransform()->SetPosition({-7.0f * i, 3, 0});
        holder->GetTransform()->SetEulerAngles({0, 0, 90.0f * i});
        // The first round skips the step, so the body's position and rotation must already match
        // the transform when read straight after the change.
        if (i > 1) h.StepPhysics(1);
        EXPECT_NEAR(rb->Position().x, -7.0f * i, 1e-4f) << i;
        EXPECT_NEAR(rb->Position().y, 3, 1e-4f) << i;
        // The body may report the same turn as -90 or 270. Adding two whole turns before fmod
        // makes such values positive, and the targets 90, 180 and 270 stay clear of the wrap at
        // 360.
        EXPECT_NEAR(std::fmod(rb->Rotation() + 720.0f, 360.0f), 90.0f * i, 1e-3f) << i;
    }
    // Turned three quarters at (-21, 3): the tip is 3 below.
    rb->SetSimulated(true);
    EXPECT_EQ(Physics2D::OverlapPoint({-21, 0}), Of(tip));
    EXPECT_EQ(Physics2D::OverlapPoint({43, 0}), nullptr);
}

// Triggers that move every step, stand still for long, and move again are found by every kind
// of query wherever they are at each moment, their old places left empty; one taken away while
// it moves, and one whose body is switched off, are found nowhere.
TEST_F(QueriesTest, MovingAndSettledTriggersAreFoundWhereTheyAre) {
    std::vector<GameObject*> triggers;
    for (int i = 0; i < 4; ++i) {
        GameObject* t = MakeBox(h, "T" + std::to_string(i), {3.0f * i, 0}, {1, 1}, true);
        AddBody(t, RigidbodyType2D::Kinematic);
        triggers.push_back(t);
    }
    // The wall gives each long downward ray a second thing to hit, so a trigger reported twice or
    // left out changes the count. It lies far enough below to stay out of the other queries.
    MakeBox(h, "Wall", {0, -10}, {400, 1});
    auto expectFound = [&](GameObject* t, const std::string& when) {
        const Vector3 p = t->GetTransform()->Position();
        const Vector2 at(p.x, p.y);
        EXPECT_EQ(Physics2D::OverlapPoint(at), Of(t)) << t->Name() << " " << when;
        EXPECT_EQ(Physics2D::OverlapCircle(at, 0.1f), Of(t)) << when;
        // One ray comes from just below and one from well above, so the trigger has to be found
        // from both sides.
        EXPECT_EQ(Physics2D::Raycast(at - Vector2(0, 0.9f), {0, 1}, 2).collider.Get(), Of(t))
            << when;
        EXPECT_EQ(Physics2D::Raycast(at + Vector2(0, 5), {0, -1}, 10).collider.Get(), Of(t))
            << when;
        const auto all = Physics2D::RaycastAll(at + Vector2(0, 5), {0, -1}, 20);
        ASSERT_EQ(all.size(), 2u) << when;  // the trigger, then the wall
        EXPECT_EQ(all[0].collider.Get(), Of(t));
        // The ray starts 5 above the centre and the box is 0.5 high from there, which leaves 4.5.
        EXPECT_NEAR(all[0].distance, 4.5f, 1e-4f);
        EXPECT_EQ(Physics2D::OverlapPoint(at + Vector2(0, 2)), nullptr) << when;
    };
    // Moving: each step a little, then each step far.
    for (int step = 0; step < 40; ++step) {
        // The offset grows by 0.05 a step up to 0.95, then jumps to 30 at step 20 and grows by
        // 1.5, more than a box width. All four share the offset and stay 3 apart, so a vertical
        // ray meets just one of them.
        for (int i = 0; i < 4; ++i)
            MoveTo(triggers[i], {3.0f * i + (step < 20 ? 0.05f : 1.5f) * step, 2.0f});
        h.StepPhysics(1);
        for (GameObject* t : triggers) expectFound(t, "moving, step " + std::to_string(step));
    }
    // Still for long, then moving again.
    h.StepPhysics(60);
    for (GameObject* t : triggers) expectFound(t, "settled");
    MoveTo(triggers[0], {-20, 4});
    // There is no step after the move: the moved trigger must be found at its new place and the
    // three settled ones must not be lost.
    for (GameObject* t : triggers) expectFound(t, "moved after settling");
    EXPECT_EQ(Physics2D::OverlapPointAll({100, 2}).size(), 0u);
    // Taken away while moving; switched off.
    MoveTo(triggers[1], {50, 0});
    h.GetEngine().Destroy(triggers[1]);
    h.Step();
    triggers[2]->GetComponent<engine::Rigidbody2D>()->SetSimulated(false);
    EXPECT_EQ(Physics2D::OverlapPoint({50, 0}), nullptr);
    const Vector3 off = triggers[2]->GetTransform()->Position();
    EXPECT_EQ(Physics2D::OverlapPoint({off.x, off.y}), nullptr);
    // The ray ends 1 below the trigger's centre, far above the wall, so the switched-off trigger
    // is the one thing it could hit.
    EXPECT_FALSE(Physics2D::Raycast({off.x, off.y + 5}, {0, -1}, 6));
    expectFound(triggers[0], "after the others left");
    expectFound(triggers[3], "after the others left");
}

TEST_F(QueriesTest, OverlapsFindFirstAndAllAndRespectCapacity) {
    GameObject* a = MakeBox(h, "A", {0, 0}, {1, 1}, false, kMap);
    MakeBox(h, "B", {1.2f, 0}, {1, 1}, true, kMap);
    MakeBox(h, "C", {0, 5}, {1, 1}, false, kObjects);
    auto* circle = h.Create("Circle");
    MoveTo(circle, {-3, 0});
    circle->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);

    EXPECT_EQ(Physics2D::OverlapPoint({0.4f, 0.4f}), Of(a));
    EXPECT_EQ(Physics2D::OverlapPointAll({0.3f, 0}).size(), 1u);
    // The circle covers x from 0.3 to 0.9, reaching A, which ends at 0.5, and B, which starts at
    // 0.7.
    EXPECT_EQ(Physics2D::OverlapCircleAll({0.6f, 0}, 0.3f).size(), 2u);  // triggers count
    EXPECT_EQ(Physics2D::OverlapCircle({-3.4f, 0}, 0.05f), Of(circle));
    // The point is about 0.566 from the centre, just over 0.5 + 0.05. It lies within the circle's
    // bounding square, so a test of bounds alone would wrongly find it.
    EXPECT_EQ(Physics2D::OverlapCircle({-3.4f, 0.4f}, 0.05f), nullptr);  // outside the round
    // The box spans y from -0.5 to 5.5 and takes in A and C; B starts at x = 0.7, beyond its edge
    // at 0.5.
    EXPECT_EQ(Physics2D::OverlapBoxAll({0, 2.5f}, {1, 6}, 0).size(), 2u);
    EXPECT_EQ(
        Physics2D::OverlapBoxAll({0, 2.5f}, {1, 6}, 0, engine::Layers::GetMask({"Map"})).size(),
        1u);
    // Turned by -45 degrees, the long side lies along the diagonal and its end reaches down to
    // about (0.38, 0.38), inside A's corner at (0.5, 0.5). It passes B's corner by a few
    // hundredths. Unturned, it stands at x = 2.4 to 2.6 and touches nothing.
    EXPECT_EQ(Physics2D::OverlapBox({2.5f, 2.5f}, {0.2f, 6}, -45),
              Of(a));  // turned onto A's corner
    EXPECT_EQ(Physics2D::OverlapBox({2.5f, 2.5f}, {0.2f, 6}, 0), nullptr);
    EXPECT_EQ(Physics2D::OverlapAreaAll({-10, -10}, {10, 10}).size(), 4u);
    EXPECT_EQ(Physics2D::OverlapArea({2, 2}, {3, 3}), nullptr);
    std::array<Collider2D*, 2> two{};
    // Four colliders lie in the box, but the count returned is what fits in the array, not the
    // total.
    EXPECT_EQ(Physics2D::OverlapBoxNonAlloc({0, 0}, {20, 20}, 0, two), 2);
}

TEST_F(QueriesTest, OverlapColliderFindsOthersButNotItsOwnBody) {
    GameObject* hero = MakeBox(h, "Hero", {0, 0}, {1, 2});
    AddBody(hero, RigidbodyType2D::Kinematic);
    GameObject* sword = MakeBox(h, "Sword", {0.5f, 0}, {1, 0.2f}, true);
    sword->GetTransform()->SetParent(hero->GetTransform());
    // Seven zones overlap the hero, more than the five slots of the first array, so the cap is
    // really reached.
    for (int i = 0; i < 7; ++i)
        MakeBox(h, "Dark" + std::to_string(i), {0.1f * i, 0}, {1, 1}, true, kObjects);
    MakeBox(h, "Ground", {0, -1.5f}, {4, 1}, false, kMap);
    std::array<Collider2D*, 5> found{};
    auto objects = engine::ContactFilter2D::Layers(engine::Layers::GetMask({"Additional Objects"}));
    EXPECT_EQ(Of(hero)->OverlapCollider(objects, found), 5);  // capped
    for (Collider2D* c : found) EXPECT_EQ(c->Layer(), kObjects);
    std::array<Collider2D*, 16> all{};
    int n = Physics2D::OverlapCollider(Of(hero), engine::ContactFilter2D{}, all);
    // The hero's lower side and the ground's top are both at y = -1, so touching counts as
    // overlapping. The default filter lets triggers in.
    EXPECT_EQ(n, 8);  // seven zones and the ground it touches; never its own sword
    auto solidOnly = engine::ContactFilter2D::Layers(LayerMask::All(), /*triggers=*/false);
    // Without triggers the seven zones drop out and the ground alone is left.
    EXPECT_EQ(Of(hero)->OverlapCollider(solidOnly, all), 1);
}

TEST_F(QueriesTest, EdgeAndCircleCollidersAreHitByRays) {
    GameObject* edge = h.Create("Edge");
    edge->AddComponent<engine::EdgeCollider2D>()->SetPoints({{-1, 0}, {1, 0}, {2, 1}});
    GameObject* ball = h.Create("Ball");
    MoveTo(ball, {5, 0});
    ball->AddComponent<engine::CircleCollider2D>()->SetRadius(1);
    EXPECT_EQ(Physics2D::Raycast({0, 2}, {0, -1}, 5).collider.Get(), Of(edge));
    EXPECT_EQ(Physics2D::Raycast({0, -2}, {0, 1}, 5).collider.Get(), Of(edge));  // two-sided
    // The point lies right on the line, but an edge covers no area, so the point test finds
    // nothing where a ray across it would hit.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 0));                         // no area
    RaycastHit2D hit = Physics2D::Raycast({5, 5}, {0, -1}, 10);
    EXPECT_EQ(hit.collider.Get(), Of(ball));
    EXPECT_NEAR(hit.point.y, 1, 1e-5f);
}

TEST_F(QueriesTest, TapRaysBecomePointQueriesOnThePlane) {
    GameObject* lever = MakeBox(h, "Lever", {2, 3}, {1, 1}, false, kObjects);
    MakeBox(h, "Scenery", {2, 3}, {3, 3}, false, kMap);
    auto mask = engine::Layers::GetMask({"Additional Objects"});
    // The scenery covers the same point, so the mask decides that the lever is the one found.
    EXPECT_EQ(
        Physics2D::GetRayIntersection({2.2f, 3.1f, -10}, {0, 0, 1}, Physics2D::kInfinity, mask)
            .collider.Get(),
        Of(lever));
    EXPECT_FALSE(Physics2D::GetRayIntersection({4, 3, -10}, {0, 0, 1}, Physics2D::kInfinity, mask));
    // A perspective ray crosses the plane z = 0 at the lever.
    engine::Ray slanted({0.2f, 1.1f, -10}, {0.2f, 0.2f, 1});
    // The ray needs 10 units of z to reach the plane, which shifts x and y by 10 * 0.2 = 2, from
    // (0.2, 1.1) to (2.2, 3.1).
    EXPECT_EQ(Physics2D::GetRayIntersection(slanted, Physics2D::kInfinity, mask).collider.Get(),
              Of(lever));
    // Along the slanted ray the plane is about 10.4 away, more than the 5 allowed.
    EXPECT_FALSE(Physics2D::GetRayIntersection(slanted, 5, mask));  // the plane is beyond reach
    // This ray runs parallel to the plane and never crosses it, so there is no point to test.
    EXPECT_FALSE(Physics2D::GetRayIntersection({2, 3, -10}, {1, 0, 0}, Physics2D::kInfinity, mask));
}

TEST_F(QueriesTest, GravitySettings) {
    EXPECT_EQ(Physics2D::Gravity(), Vector2(0, -9.81f));
    EXPECT_EQ(engine::Physics::Gravity(), Vector3(0, -9.81f, 0));
    engine::Physics::SetGravity({0, -20, 0});
    EXPECT_EQ(engine::Physics::Gravity().y, -20);
    // The two gravities are separate settings: changing the 3D one must leave the 2D one as it
    // was.
    EXPECT_EQ(Physics2D::Gravity(), Vector2(0, -9.81f));
}

}  // namespace
