/*
 * Builds small scenes in a test harness and checks how a SkeletonAnimation poses its skeleton and
 * how the components attached to its bones exchange positions with it. An update applies the
 * animation first, then lets followers copy a bone or drive it, and calls the constraints' hooks.
 * Many tests call Update directly, often with a step of 0, which refreshes the pose without
 * advancing time; others step whole frames through the harness. The tests share the figure
 * skeleton, whose arm rests at (0, 2) in skeleton space, and expected positions are worked out
 * from that. The recorded hook calls live in a global that the fixture clears before each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/bone_constraint.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/eye_constraint.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_module.hpp"
#include "engine/testing/harness.hpp"
#include "test_skeletons.hpp"

namespace {

using engine::BoneFollower;
using engine::BoneFollowerMode;
using engine::GameObject;
using engine::SkeletonAnimation;
using engine::Transform;
using engine::Vector3;
using engine::testing::Harness;

// Global because the engine creates the constraints through AddComponent, which leaves no place to
// hand them a reference to the fixture. It outlives a single test, so SetUp has to empty it.
std::vector<std::string> hookCalls;

// A constraint that records its calls and pins its bone's local x.
class PinX : public engine::BoneConstraint {
    // Besides the registration below, the macro has to declare Reflect, since a member can only be
    // defined outside its class if the class declares it.
    ENGINE_CLASS(PinX)
  public:
    std::string label;
    float x = 0.25f;
    void DoUpdate() override {
        engine::Bone* b = GetBone();
        // Records the rotation before x is changed, cut to four characters: 80 degrees becomes
        // "80.000000" and then "80.0". A constraint whose bone was not found still gets its call
        // and records ":none".
        hookCalls.push_back(
            label + (b != nullptr ? ":" + std::to_string(b->Rotation()).substr(0, 4) : ":none"));
        if (b != nullptr) b->SetX(x);
    }
};
ENGINE_REGISTER(PinX, "Tests.PinX", "Engine.BoneConstraint");
// Empty, so label and x are not offered as fields to a scene file; tests set them directly on the
// component.
void PinX::Reflect(engine::ClassBuilder<PinX>&) {}

// GoogleTest builds a new fixture for each test, so the harness and the objects made through it
// are not carried over from one test to the next.
class SkeletonComponentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hookCalls.clear();
        // Has to come before Make, which loads the asset by its short name: "figure" is looked up
        // under "skeletons/".
        h.AddResource("skeletons/figure", skeleton_test::kFigure);
    }
    SkeletonAnimation* Make(GameObject* go) {
        auto* s = go->AddComponent<SkeletonAnimation>();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot
        // stand in a function that returns one.
        EXPECT_TRUE(s->SetSkeletonDataAsset("figure"));
        return s;
    }
    // Hangs a new object under the parent and binds it to a bone by name. No skeleton is set here:
    // under a hero the follower finds the one on its parent, while under a plain holder the caller
    // has to set it. The object's name, "follow_" plus the bone, shows up in the log message for
    // an unknown bone.
    BoneFollower* Follower(GameObject* parent, const char* bone, BoneFollowerMode mode) {
        GameObject* go = h.Create(std::string("follow_") + bone);
        go->GetTransform()->SetParent(parent->GetTransform(), false);
        auto* f = go->AddComponent<BoneFollower>();
        f->SetBoneName(bone);
        f->SetMode(mode);
        return f;
    }
    Harness h;
};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(SkeletonComponentTest, SceneFileConfiguresTheComponentAndItsFollowers) {
    // The hand names only a bone and a mode; its skeleton comes from being a child of the hero.
    // Its expected place is the hero's x of 10 plus the 1 the body has moved, at the arm's height
    // of 2.
    h.LoadSceneFromString("Level", R"({"objects": [
        {"id": "hero", "name": "Hero", "position": [10, 0, 0], "components": [
            {"class": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "figure", "AnimationName": "sweep", "loop": false,
                                                             "initialSkinName": "black", "timeScale": 2}}]},
        {"id": "hand", "name": "Hand", "parent": "hero", "components": [
            {"class": "Engine.BoneFollower", "fields": {"boneName": "arm", "mode": "Follow"}}]}
    ]})");
    auto* s = GameObject::Find("Hero")->GetComponent<SkeletonAnimation>();
    ASSERT_TRUE(s->IsValid());
    EXPECT_EQ(s->AnimationName(), "sweep");
    EXPECT_EQ(s->GetSkeleton()->GetSkin()->Name(), "black");
    h.SetFrameDelta(0.25f);
    h.Step(1);  // 0.5 s into the sweep at time scale 2: the body moved 1 to the right
    ExpectNear(GameObject::Find("Hand")->GetTransform()->Position(), {11, 2, 0});
}

TEST_F(SkeletonComponentTest, MissingSkeletonFileLogsAndTheComponentStaysInert) {
    auto* s = h.Create("Ghost")->AddComponent<SkeletonAnimation>();
    EXPECT_FALSE(s->SetSkeletonDataAsset("nobody"));
    EXPECT_TRUE(h.Log().Contains("skeletons/nobody.json: the skeleton file does not exist"));
    // A name that climbs out of the assets is refused with its own message, distinct from the one
    // for a file that does not exist.
    EXPECT_FALSE(s->SetSkeletonDataAsset("../secrets"));
    EXPECT_TRUE(h.Log().Contains("skeletons/../secrets.json: not a path inside the assets"));
    // With no skeleton loaded, both a direct update and ordinary frames must pass without effect.
    // State() stays null, so callers have to check it or IsValid before using it.
    s->Update(0.1f);
    h.Step(2);
    EXPECT_EQ(s->State(), nullptr);
    EXPECT_TRUE(s->AnimationName().empty());
}

TEST_F(SkeletonComponentTest, ALongAssetNameFromTheSceneLoadsAtWakeUp) {
    // The name has 25 characters, more than common std::string implementations keep inside the
    // string object, so its text lives in separately allocated memory.
    h.AddResource("skeletons/a_figure_with_a_long_name", skeleton_test::kFigure);
    h.LoadSceneFromString("Level", R"({"objects": [{"name": "Long", "components": [
        {"class": "Engine.SkeletonAnimation",
         "fields": {"skeletonDataAsset": "a_figure_with_a_long_name"}}]}]})");
    // The scene only stores the asset name in the field; no code here calls SetSkeletonDataAsset.
    // The state must exist after this frame, and the empty log shows that the name arrived intact.
    h.Step();
    auto* s = GameObject::Find("Long")->GetComponent<SkeletonAnimation>();
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->State(), nullptr);
    EXPECT_TRUE(h.Log().Lines().empty());
}

TEST_F(SkeletonComponentTest, ComponentTimeScaleMinusOnePlaysBackToTheFirstFrame) {
    auto* s = Make(h.Create("Door"));
    s->State()->SetAnimation(0, "sweep", false);
    h.SetFrameDelta(0.1f);
    // Twelve steps make 1.2 s, past the end of the sweep, which turns the arm 90 degrees in one
    // second. Without looping, the arm holds at 90.
    h.Step(12);
    engine::Bone* arm = s->GetSkeleton()->FindBone("arm");
    EXPECT_NEAR(arm->Rotation(), 90, 1e-3);
    s->SetTimeScale(-1);
    // Playing back starts from the end of the animation and not from the 1.2 s that went by: 0.5 s
    // back from 1.0 gives 45 degrees, where 0.7 s would give 63.
    h.Step(5);
    EXPECT_NEAR(arm->Rotation(), 45, 1e-2);
    // Another second back runs past the start, and the pose holds at the first frame instead of
    // wrapping round to the end.
    h.Step(10);
    EXPECT_NEAR(arm->Rotation(), 0, 1e-3);
    s->SetTimeScale(0);
    // Set while the time scale is already 0, so its time cannot advance; the arm still has to take
    // the 80 degrees of the first frame.
    s->State()->SetAnimation(0, "arm_up", true);
    h.Step(3);
    EXPECT_FLOAT_EQ(s->State()->GetCurrent(0)->TrackTime(), 0);  // frozen, still posed
    EXPECT_NEAR(arm->Rotation(), 80, 1e-3);
}

TEST_F(SkeletonComponentTest, UpdateByAStepFiresCallbacksInsideTheCall) {
    auto* s = Make(h.Create("Hero"));
    std::vector<std::string> seen;
    // The lambda refers to the local vector, which works because the callback runs before Update
    // returns. The 0.6 s step is long enough to reach the end of "once".
    s->State()->Complete.Add([&](engine::TrackEntry* e) { seen.push_back(e->AnimationName()); });
    s->State()->SetAnimation(0, "once", false);
    s->Update(0.6f);
    EXPECT_EQ(seen, std::vector<std::string>{"once"});
}

TEST_F(SkeletonComponentTest, FollowerCopiesItsBoneAlsoUnderAMirroredParent) {
    GameObject* hero = h.Create("Hero");
    auto* s = Make(hero);
    BoneFollower* f = Follower(hero, "arm", BoneFollowerMode::Follow);
    s->Update(0);
    ExpectNear(f->GetTransform()->Position(), {0, 2, 0});
    EXPECT_NEAR(f->GetTransform()->Up().x, -1,
                1e-3);  // the arm points up: the follower's x axis is world up
    hero->GetTransform()->SetLocalScale({-1, 1, 1});
    hero->GetTransform()->SetPosition({5, 0, 0});
    s->GetSkeleton()->FindBone("body")->SetRotation(
        0);  // the arm now points along +x in skeleton space
    s->Update(0);
    // With the body at (0, 1) turned to 0, the arm sits one unit along +x, at (1, 1) in skeleton
    // space. The mirrored hero at x = 5 turns that 1 into -1, giving (4, 1).
    ExpectNear(f->GetTransform()->Position(), {5 - 1, 1, 0});
    // Its full x axis (rotation with the inherited mirror) points the way the bone does: world -x.
    Vector3 axis =
        f->GetTransform()->TransformPoint(Vector3::Right()) - f->GetTransform()->Position();
    ExpectNear(axis, {-1, 0, 0});
}

TEST_F(SkeletonComponentTest, OverrideFollowerDrivesItsBoneAndServesAsIkTarget) {
    GameObject* hero = h.Create("Hero");
    hero->GetTransform()->SetPosition({2, 3, 0});
    auto* s = Make(hero);
    BoneFollower* target = Follower(hero, "foot_target", BoneFollowerMode::Override);
    s->GetSkeleton()->FindIkConstraint("leg")->SetMix(1);
    // The hero stands at (2, 3), so the target lies at (1.2, 0.9) in skeleton space. The follower
    // has to write that into its bone before the leg constraint is solved, or the foot would reach
    // for the old place.
    target->GetTransform()->SetPosition({2 + 1.2f, 3 + 0.9f, 0});
    s->Update(0);
    engine::Bone* shin = s->GetSkeleton()->FindBone("shin");
    engine::Vector2 foot = shin->LocalToWorld({1, 0});
    EXPECT_NEAR(foot.x, 1.2f, 1e-3);
    EXPECT_NEAR(foot.y, 0.9f, 1e-3);
    EXPECT_NEAR(s->GetSkeleton()->FindBone("foot_target")->X(), 1.2f, 1e-4);
    // Switched to follow, the bone is the animation's again and the transform copies it.
    s->GetSkeleton()->FindBone("foot_target")->SetToSetupPose();
    // In override mode the transform was the source; from here the bone is. Its setup position of
    // (1.5, -0.5), added to the hero's (2, 3), gives the expected (3.5, 2.5).
    target->SetMode(BoneFollowerMode::Follow);
    s->Update(0);
    ExpectNear(target->GetTransform()->Position(), {2 + 1.5f, 3 - 0.5f, 0});
}

TEST_F(SkeletonComponentTest,
       BoneConstraintHooksRunOncePerUpdateAfterTheAnimationInRegistrationOrder) {
    GameObject* hero = h.Create("Hero");
    auto* s = Make(hero);
    BoneFollower* arm = Follower(hero, "arm", BoneFollowerMode::Follow);
    // The bone does not exist, but the follower stays alive and logs the problem once bound. A
    // constraint on the same object keeps its turn in the order of calls and sees a null bone.
    BoneFollower* none = Follower(hero, "no_such_bone", BoneFollowerMode::Follow);
    auto* first = arm->GetGameObject()->AddComponent<PinX>();
    first->label = "first";
    auto* second = none->GetGameObject()->AddComponent<PinX>();
    second->label = "second";
    s->State()->SetAnimation(0, "arm_up", true);
    hookCalls.clear();
    s->Update(0.1f);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"first:80.0",
                                                   "second:none"}));  // sees the applied animation
    // The pinned value survives the update because the hook runs after the animation has been
    // applied; run earlier, it could be overwritten.
    EXPECT_FLOAT_EQ(s->GetSkeleton()->FindBone("arm")->X(), 0.25f);
    EXPECT_TRUE(h.Log().Contains(
        "BoneFollower on follow_no_such_bone: skeleton figure has no bone \"no_such_bone\""));
    // Disabling takes the constraint off the list. Enabling it again puts it at the end and not
    // back in its old place, which is why "second" comes first in the last check.
    first->SetEnabled(false);
    hookCalls.clear();
    h.Step(1);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"second:none"}));
    first->SetEnabled(true);
    hookCalls.clear();
    h.Step(1);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"second:none", "first:80.0"}));
}

// Writes its own world position into its bone, as an override follower would.
class PlaceBone : public engine::BoneConstraint {
    ENGINE_CLASS(PlaceBone)
  public:
    bool wrote = false;
    // Keeps the result of WriteBonePosition so that a test can tell a write from a refusal; it is
    // false when there is no bone to write to.
    void DoUpdate() override { wrote = WriteBonePosition(); }
};
ENGINE_REGISTER(PlaceBone, "Tests.PlaceBone", "Engine.BoneConstraint");
void PlaceBone::Reflect(engine::ClassBuilder<PlaceBone>&) {}

TEST_F(SkeletonComponentTest, ConstraintWritesItsPositionIntoTheBoneInTheParentBonesSpace) {
    GameObject* hero = h.Create("Hero");
    hero->GetTransform()->SetPosition({2, 3, 0});
    auto* s = Make(hero);
    // "arm" hangs off "body", which is turned by 90 degrees and lifted by 1.
    BoneFollower* arm = Follower(hero, "arm", BoneFollowerMode::Follow);
    auto* c = arm->GetGameObject()->AddComponent<PlaceBone>();
    arm->SetMode(BoneFollowerMode::Override);
    // World (1.5, 6) is (-0.5, 3) in skeleton space and (-0.5, 2) from the body bone at (0, 1).
    // The body's x axis points up and its y axis to the left, so the bone's local position becomes
    // (2, 0.5).
    arm->GetTransform()->SetPosition({2 - 0.5f, 3 + 3, 0});
    s->Update(0);
    EXPECT_TRUE(c->wrote);
    engine::Bone* bone = s->GetSkeleton()->FindBone("arm");
    EXPECT_NEAR(bone->X(), 2, 1e-4);  // along the body's axis (world up)
    EXPECT_NEAR(bone->Y(), 0.5f, 1e-4);
    EXPECT_NEAR(bone->WorldX(), -0.5f, 1e-4);
    EXPECT_NEAR(bone->WorldY(), 3, 1e-4);

    BoneFollower* none = Follower(hero, "no_such_bone", BoneFollowerMode::Override);
    auto* lost = none->GetGameObject()->AddComponent<PlaceBone>();
    s->Update(0);
    EXPECT_FALSE(lost->wrote);
}

TEST_F(SkeletonComponentTest, EyeConstraintAimsOnlyWhileActive) {
    GameObject* boss = h.Create("Boss");
    auto* s = Make(boss);
    BoneFollower* eye = Follower(boss, "eye", BoneFollowerMode::Follow);
    auto* c = eye->GetGameObject()->AddComponent<engine::EyeConstraint>();
    GameObject* hero = h.Create("Hero");
    // The target is at the eye's own height, 10 to the right, so the bone moves by the radius of
    // 0.5 straight along x and keeps its y of 2.
    hero->GetTransform()->SetPosition({10, 2, 0});
    c->target = hero->GetTransform();
    c->radius = 0.5f;
    c->speed = 1000;  // no easing
    h.Step(1);
    engine::Bone* b = s->GetSkeleton()->FindBone("eye");
    EXPECT_NEAR(b->WorldX(), 0.5f, 1e-3);
    EXPECT_NEAR(b->WorldY(), 2, 1e-3);
    c->Active = false;
    // Undoes the last aim by hand. The next frame must leave the bone at x = 0, where an active
    // constraint would push it out to 0.5 again.
    b->SetToSetupPose();
    h.Step(1);
    EXPECT_NEAR(b->WorldX(), 0, 1e-4);
}

TEST_F(SkeletonComponentTest, GeometryGivesTheVisibleAttachmentsInWorldSpaceInDrawOrder) {
    GameObject* hero = h.Create("Hero");
    hero->GetTransform()->SetPosition({1, 0, -2});
    auto* s = Make(hero);
    s->GetSkeleton()->FindSlot("body")->SetColor({1, 1, 1, 0.5f});
    const engine::SkeletonGeometry& g = s->Geometry();
    // ASSERT, because the checks below index into parts. Two parts drawn as quads, with two
    // triangles each, give the 12 indices checked further down.
    ASSERT_EQ(g.parts.size(), 2u);  // body, arm; the path is not drawn
    EXPECT_EQ(*g.parts[0].slotName, "body");
    EXPECT_EQ(*g.parts[0].image, "figure/body");
    EXPECT_FLOAT_EQ(g.parts[0].color.a, 0.5f);
    EXPECT_EQ(*g.parts[1].image, "");  // placeholder shape
    EXPECT_EQ(g.parts[1].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_NEAR(g.parts[1].dark.r, 0.2f, 1e-6);
    EXPECT_EQ(g.indices.size(), 12u);
    EXPECT_FLOAT_EQ(g.z, -2);
    // The body region (2 x 1, offset 0.5 along the upward body bone at (0, 1)): its corners.
    engine::Vector2 bl = g.vertices[0].position, tr = g.vertices[2].position;
    // In the bone's space the region runs from -0.5 to 1.5 in x and from -0.5 to 0.5 in y. The
    // quarter turn maps (x, y) to (-y, x), so corner (-0.5, -0.5) lands at (0.5, 0.5) once the
    // bone's height of 1 is added, and the hero's x of 1 makes it (1.5, 0.5).
    EXPECT_NEAR(bl.x, 1 + 0.5f, 1e-4);
    EXPECT_NEAR(bl.y, 1 - 0.5f, 1e-4);
    EXPECT_NEAR(tr.x, 1 - 0.5f, 1e-4);
    EXPECT_NEAR(tr.y, 1 + 1.5f, 1e-4);
    EXPECT_EQ(engine::SkeletonModule::Get().ActiveSkeletons(), std::vector<SkeletonAnimation*>{s});
}

// Bit for bit: a skipped follow or a box worked out apart must equal the full computation.
void ExpectSame(Vector3 a, Vector3 b, const char* what) {
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

TEST_F(SkeletonComponentTest, AFollowerLandsWhereAFreshFollowPutsItWhateverMovedSinceTheLast) {
    struct Case {
        const char* what;
        bool followRotation;
        void (*change)(GameObject* hero, GameObject* other, GameObject* holder, BoneFollower* f);
    };
    const Case cases[] = {
        {"the skeleton's object moves", true,
         [](GameObject* hero, GameObject*, GameObject*, BoneFollower*) {
             // The follower is not below this object, so only a new follow can bring it along: the
             // arm goes from (1, 2) to (3, 3).
             hero->GetTransform()->SetPosition({3, 1, 0});
         }},
        {"the follower's parent turns", true,
         [](GameObject*, GameObject*, GameObject* holder, BoneFollower*) {
             holder->GetTransform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 40));
         }},
        {"code moves the follower", true,
         [](GameObject*, GameObject*, GameObject*, BoneFollower* f) {
             f->GetTransform()->SetPosition({-4, 2, 0});
         }},
        {"code turns the follower", true,
         [](GameObject*, GameObject*, GameObject*, BoneFollower* f) {
             f->GetTransform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 77));
         }},
        {"the bone turns", true,
         [](GameObject* hero, GameObject*, GameObject*, BoneFollower*) {
             hero->GetComponent<SkeletonAnimation>()->GetSkeleton()->FindBone("body")->SetRotation(
                 30);
         }},
        {"the follower changes parent", true,
         [](GameObject*, GameObject*, GameObject*, BoneFollower* f) {
             // With false the local values are kept, so the follower's world position jumps when
             // the holder's offset and turn fall away.
             f->GetTransform()->SetParent(nullptr, false);
         }},
        {"it follows another skeleton", true,
         [](GameObject*, GameObject* other, GameObject*, BoneFollower* f) {
             f->SetSkeletonAnimation(other->GetComponent<SkeletonAnimation>());
         }},
        {"rotation following is turned on", false,
         [](GameObject*, GameObject*, GameObject*, BoneFollower* f) {
             // Only the rotation changes here, since the position was being followed already. That
             // is why the final check accepts a difference in either one.
             f->SetFollowRotation(true);
         }},
    };
    for (const Case& c : cases) {
        GameObject* hero = h.Create("Hero");
        hero->GetTransform()->SetPosition({1, 0, 0});
        auto* s = Make(hero);
        GameObject* other = h.Create("Other");
        other->GetTransform()->SetPosition({-6, 2, 0});
        auto* s2 = Make(other);
        // The follower hangs outside the skeleton's hierarchy, so moving one leaves the other.
        GameObject* holder = h.Create("Holder");
        holder->GetTransform()->SetPosition({0.5f, 0.25f, 0});
        holder->GetTransform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 10));
        BoneFollower* f = Follower(holder, "arm", BoneFollowerMode::Follow);
        // The holder carries no skeleton, so the follower has to be told which one to use.
        f->SetSkeletonAnimation(s);
        f->SetFollowRotation(c.followRotation);
        Transform* t = f->GetTransform();
        s->Update(0);
        s->Update(0);  // nothing changed: nothing to write

        c.change(hero, other, holder, f);
        const Vector3 changed = t->Position();
        const engine::Quaternion changedRotation = t->Rotation();
        // Asked for after the change, because one case moves the follower to the other skeleton;
        // updating the first one would then not reach it.
        SkeletonAnimation* followed = f->GetSkeletonAnimation();
        followed->Update(0);
        const Vector3 got = t->Position();
        const engine::Quaternion gotRotation = t->Rotation();

        f->SetEnabled(false);  // rebinding forgets what the last follow saw
        f->SetEnabled(true);
        followed->Update(0);
        ExpectSame(got, t->Position(), c.what);
        // The turns are about the z axis only, so z and w hold the whole rotation.
        EXPECT_EQ(gotRotation.z, t->Rotation().z) << c.what;
        EXPECT_EQ(gotRotation.w, t->Rotation().w) << c.what;
        // The change shows: a follow skipped wrongly would have left the follower there.
        EXPECT_TRUE(changed != got || !(changedRotation == gotRotation)) << c.what;

        for (GameObject* go : {hero, other, holder}) engine::Destroy(go);
        (void)s2;
        // Gives the engine a frame to finish removing the objects before the next case creates new
        // ones with the same names.
        h.Step();
    }
}

TEST_F(SkeletonComponentTest, GeometryBoundsIsTheBoxAroundTheGeometrysVertices) {
    GameObject* hero = h.Create("Hero");
    hero->GetTransform()->SetPosition({1.1f, 2.3f, -2});
    hero->GetTransform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, 33));
    // Turned, stretched unevenly and mirrored in y, so the box cannot be had by transforming just
    // two opposite corners of the unturned shape.
    hero->GetTransform()->SetLocalScale({1.3f, -0.7f, 1});
    auto* s = Make(hero);
    s->GetSkeleton()->FindBone("arm")->SetRotation(21);
    const Vector3 fallback{7, 8, 9};
    // The box reaches from the least to the greatest x and y of the built geometry's vertices,
    // at the geometry's z, flat.
    const engine::SkeletonGeometry& g = s->Geometry();
    ASSERT_FALSE(g.vertices.empty());
    // Starts from the first vertex and not from zero, which would pull the origin into the box
    // even where no vertex reaches it.
    Vector3 lo{g.vertices[0].position.x, g.vertices[0].position.y, g.z}, hi = lo;
    for (const engine::SkeletonVertex& v : g.vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), g.z};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), g.z};
    }
    const engine::Bounds got = s->GeometryBounds(fallback);
    const Vector3 from = got.Min(), to = got.Max();
    const struct {
        const char* what;
        float got, expected;
    } edges[] = {{"left", from.x, lo.x}, {"bottom", from.y, lo.y}, {"right", to.x, hi.x},
                 {"top", to.y, hi.y},    {"z", got.center.z, g.z}, {"depth", got.extents.z, 0}};
    for (const auto& e : edges) EXPECT_NEAR(e.got, e.expected, 1e-5f) << e.what;
    // Extents are half sizes. This rules out an empty box that matches merely because the geometry
    // has collapsed to a point.
    EXPECT_GT(got.extents.x, 0.5f);

    // Nothing shown: an empty box at the fallback.
    for (auto& slot : s->GetSkeleton()->Slots()) slot.SetAttachment(nullptr);
    // No update runs after the attachments are removed, so the bounds have to come from the slots
    // as they are now and not from the geometry built earlier.
    const engine::Bounds none = s->GeometryBounds(fallback);
    ExpectSame(none.center, fallback, "empty centre");
    ExpectSame(none.extents, Vector3::Zero(), "empty extents");
}

TEST_F(SkeletonComponentTest, ClearStateOnDisableEndsTheTracksAndResetsThePose) {
    GameObject* go = h.Create("Spider");
    auto* s = Make(go);
    s->SetClearStateOnDisable(true);
    int ends = 0;
    s->State()->End.Add([&](engine::TrackEntry*) { ++ends; });
    s->State()->SetAnimation(0, "arm_up", true);
    h.Step(1);
    go->SetActive(false);
    // End fires once inside SetActive, before any further frame. The arm is back at its setup
    // rotation of 0 and the module no longer lists the skeleton.
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(s->State()->GetCurrent(0), nullptr);
    EXPECT_FLOAT_EQ(s->GetSkeleton()->FindBone("arm")->Rotation(), 0);
    EXPECT_TRUE(engine::SkeletonModule::Get().ActiveSkeletons().empty());
}

TEST_F(SkeletonComponentTest, ReloadingTheSkeletonFromACallbackWaitsForTheUpdateToFinish) {
    auto* s = Make(h.Create("Hero"));
    s->State()->SetAnimation(0, "once", false);
    s->State()->Complete.Add([s](engine::TrackEntry*) { s->SetSkeletonDataAsset("figure"); });
    int before = s->Generation();
    s->Update(1);
    // The reload asked for during Complete is put off while the state is still in use, yet it is
    // done by the time Update returns. It counts as exactly one new generation, and the track that
    // was playing is not carried over.
    EXPECT_EQ(s->Generation(), before + 1);
    EXPECT_EQ(s->State()->GetCurrent(0), nullptr);
}

}  // namespace
