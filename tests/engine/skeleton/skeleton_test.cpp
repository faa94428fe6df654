/*
 * Checks the skeleton runtime without drawing anything: first how the JSON reader copes with
 * faulty input, then how a loaded skeleton poses itself. The reader tests capture the log, read a
 * text and compare the logged line with what survives in the data. The pose tests share a fixture
 * built on the figure from test_skeletons.hpp, and their expected positions are worked out from
 * its numbers. They follow one path: change local values, mixes or an animation state, call
 * UpdateWorldTransform, then read world values, which stay stale until that call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/skeleton/path_attachment.hpp"
#include "engine/skeleton/region_attachment.hpp"
#include "engine/skeleton/skeletal_animation.hpp"
#include "engine/skeleton/skin.hpp"
#include "test_skeletons.hpp"

namespace {

using engine::Skeleton;
using engine::SkeletonJson;
using engine::Vector2;

// Matches a part of a line, so a table row can leave out the file name and give only the text that
// matters to it.
bool AnyLineContains(const engine::LogCapture& log, const std::string& part) {
    for (auto& l : log.Lines()) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

// One row of the table below: a text to read, what the log must say about it and whether data is
// still returned.
struct BadInput {
    const char* name;
    const char* json;
    const char* logged;  // part of the line
    bool usable;         // data comes back (with the faulty part left out)
};

class BadSkeletonData : public ::testing::TestWithParam<BadInput> {};

// The capture has to exist before Read runs, or the line would be missed. Only text that is
// malformed, not an object or without bones gives null; the other rows lose the faulty part and
// must still work afterwards.
TEST_P(BadSkeletonData, IsLoggedAndNeverCrashes) {
    engine::LogCapture log;
    auto d = SkeletonJson::Read(GetParam().json, "skeletons/bad.json");
    EXPECT_EQ(d != nullptr, GetParam().usable);
    EXPECT_TRUE(AnyLineContains(log, GetParam().logged)) << GetParam().name;
    if (d) {
        Skeleton s(d);  // whatever loaded poses and animates
        engine::AnimationState st(d);
        // All animations go on track 0, each replacing the one before. The raw pointers stay valid
        // because d owns the animations and lives to the end of the test.
        for (auto& a : d->animations) st.SetAnimation(0, a.get(), true);
        st.Update(0.5f);
        st.Apply(s);
        s.UpdateWorldTransform();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSkeletonData,
    ::testing::Values(
        BadInput{"malformed", R"({"bones": [)",
                 "skeletons/bad.json: the skeleton is not valid JSON", false},
        BadInput{"not an object", R"([1, 2])",
                 "skeletons/bad.json: the skeleton is not a JSON object", false},
        BadInput{"no bones", R"({"bones": []})", "skeletons/bad.json: the skeleton has no bones",
                 false},
        BadInput{"missing parent",
                 R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "nobody"}]})",
                 "skeletons/bad.json: bones[1] (arm): there is no parent bone \"nobody\" before it",
                 true},
        BadInput{"wrong type", R"({"bones": [{"name": "root", "x": "far"}]})",
                 "bones[0] (root): \"x\" is not a number", true},
        BadInput{"slot of a missing bone",
                 R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "hand"}]})",
                 "slots[0] (s): there is no bone \"hand\"", true},
        BadInput{
            "IK with a missing target",
            R"({"bones": [{"name": "root"}, {"name": "a", "parent": "root"}], "ik": [{"name": "k", "bones": ["a"], "target": "t"}]})",
            "ik[0] (k): there is no target bone \"t\"", true},
        BadInput{
            "IK chain that is not parent and child",
            R"({"bones": [{"name": "root"}, {"name": "a", "parent": "root"}, {"name": "b", "parent": "root"}],
                     "ik": [{"name": "k", "bones": ["a", "b"], "target": "root"}]})",
            "ik[0] (k): the second bone must be a child of the first", true},
        BadInput{
            "timeline of a missing bone",
            R"({"bones": [{"name": "root"}], "animations": {"run": {"bones": {"leg": {"rotate": [{"time": 0, "angle": 1}]}}}}})",
            "animations.run.bones.leg: there is no bone \"leg\"", true},
        BadInput{
            "timeline of a missing slot",
            R"({"bones": [{"name": "root"}], "animations": {"run": {"slots": {"eye": {"color": [{"time": 0, "color": "#ffffff"}]}}}}})",
            "animations.run.slots.eye: there is no slot \"eye\"", true},
        BadInput{
            "keys out of order",
            R"({"bones": [{"name": "root"}], "animations": {"run": {"bones": {"root": {"rotate": [{"time": 1, "angle": 1}, {"time": 0, "angle": 0}]}}}}})",
            "animations.run.bones.root.rotate: keys are not in time order; sorted", true},
        BadInput{
            "negative key time",
            R"({"bones": [{"name": "root"}], "animations": {"run": {"bones": {"root": {"rotate": [{"time": -1, "angle": 1}]}}}}})",
            "animations.run.bones.root.rotate[0]: \"time\" must be a number from 0", true},
        BadInput{
            "undeclared event",
            R"({"bones": [{"name": "root"}], "animations": {"run": {"events": [{"time": 0, "name": "Boom"}]}}})",
            "animations.run.events[0]: there is no event \"Boom\"", true},
        BadInput{
            "mix naming a missing animation",
            R"({"bones": [{"name": "root"}], "animations": {"a": {}}, "mix": {"pairs": [{"from": "a", "to": "b", "duration": 1}]}})",
            "mix.pairs[0]: there is no animation \"b\"", true},
        BadInput{"path with a bad vertex count",
                 R"({"bones": [{"name": "root"}], "slots": [{"name": "p", "bone": "root"}],
                     "skins": {"default": {"p": {"line": {"type": "path", "vertices": [0, 0, 1, 1]}}}}})",
                 "skins.default.p.line: a path needs 3n+1 vertices (3n when closed)", true},
        BadInput{
            "setup attachment in no skin",
            R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "ghost"}]})",
            "slots.s: there is no attachment \"ghost\" in any skin", true}),
    [](const ::testing::TestParamInfo<BadInput>& info) {
        // gtest accepts only letters, digits and underscores in a parameter name, so "not an
        // object" becomes "not_an_object". Two rows must still differ after this, as the names
        // have to be unique.
        std::string n = info.param.name;
        for (char& c : n) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char may hold.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return n;
    });

TEST(SkeletonData, LeavesOutOnlyTheFaultyPart) {
    engine::LogCapture log;
    auto d = SkeletonJson::Read(
        R"({"bones": [{"name": "root"}, {"name": "arm", "parent": "nobody"}, {"name": "leg", "parent": "root"}],
        "animations": {"run": {"bones": {"arm": {"rotate": [{"time": 0, "angle": 1}]}, "leg": {"rotate": [{"time": 2, "angle": 1}]}}}}})",
        "skeletons/bad.json");
    ASSERT_NE(d, nullptr);
    // "arm" is dropped for its unknown parent, so the bones close up: "leg", third in the text,
    // gets index 1.
    EXPECT_EQ(d->bones.size(), 2u);
    EXPECT_EQ(d->FindBone("leg"), 1);
    ASSERT_NE(d->FindAnimation("run"), nullptr);
    // The dropped bone takes its timeline with it, and only the curve of "leg" is left. With no
    // "duration" given, the length comes from the last key, at time 2.
    EXPECT_EQ(d->FindAnimation("run")->curves.size(), 1u);
    EXPECT_FLOAT_EQ(d->FindAnimation("run")->duration, 2);
}

class SkeletonTest : public ::testing::Test {
  protected:
    // data is declared before skeleton and so is initialised first, which the second initialiser
    // relies on. A new skeleton already has its world transforms: tests read them before any
    // update.
    SkeletonTest() : data(skeleton_test::Figure()), skeleton(data) {}
    // Dereferences the lookup unchecked, so the name must be a bone of the figure.
    engine::Bone& B(const char* n) { return *skeleton.FindBone(n); }
    std::shared_ptr<engine::SkeletonData> data;
    Skeleton skeleton;
};

// Compares each axis on its own; the tests that solve constraints pass a looser 1e-3.
void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

TEST_F(SkeletonTest, WorldTransformsFollowTheParentChain) {
    // body stands at (0, 1) pointing up; arm is 1 along it.
    ExpectNear(B("body").WorldPosition(), {0, 1});
    ExpectNear(B("arm").WorldPosition(), {0, 2});
    EXPECT_NEAR(B("arm").WorldRotationX(), 90, 1e-3);
    // With body level, arm would be at (1, 1); the mirrored root turns that into (-1, 1). Setting
    // local values only marks the skeleton dirty, hence the update before the next reading.
    B("body").SetRotation(0);
    B("root").SetScaleX(-1);  // mirrored
    EXPECT_TRUE(skeleton.WorldDirty());
    skeleton.UpdateWorldTransform();
    ExpectNear(B("arm").WorldPosition(), {-1, 1});
    // A round trip through a mirrored transform: (0.5, 0.25) goes to (-1.5, 1.25) in the world and
    // has to come back unchanged.
    ExpectNear(B("arm").WorldToLocal(B("arm").LocalToWorld({0.5f, 0.25f})), {0.5f, 0.25f});
}

TEST_F(SkeletonTest, SetupPoseResetsBonesSlotsAndMixes) {
    B("body").SetX(5);
    skeleton.FindSlot("arm")->SetColor({0, 0, 0, 0.5f});
    skeleton.FindSlot("arm")->SetDarkColor({1, 1, 1});
    skeleton.FindIkConstraint("leg")->SetMix(1);
    skeleton.FindSlot("arm")->SetAttachment(nullptr);
    // Each value changed above must return to what the figure declares, not to a general default:
    // the arm's dark colour is 0.2 and the leg's mix is 0.
    skeleton.SetToSetupPose();
    EXPECT_FLOAT_EQ(B("body").X(), 0);
    EXPECT_EQ(skeleton.FindSlot("arm")->GetColor(), engine::Color::White());
    EXPECT_NEAR(skeleton.FindSlot("arm")->GetDarkColor().r, 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(skeleton.FindIkConstraint("leg")->Mix(), 0);
    EXPECT_EQ(skeleton.FindSlot("arm")->GetAttachment()->Name(), "arm");
}

TEST_F(SkeletonTest, SkinsSwapAttachmentsByName) {
    const auto* before = skeleton.FindSlot("arm")->GetAttachment();
    EXPECT_TRUE(skeleton.SetSkin("black"));
    // The slot keeps its attachment name "arm" while the new skin supplies another object for it.
    // The downcast relies on that entry being a region in the figure.
    const auto* after =
        static_cast<const engine::RegionAttachment*>(skeleton.FindSlot("arm")->GetAttachment());
    EXPECT_NE(before, after);
    EXPECT_EQ(after->image, "figure/arm_black");
    // Attachments the skin lacks come from the default skin.
    EXPECT_TRUE(skeleton.SetAttachment("arm", "fist"));
    engine::LogCapture log;
    // A failed call changes nothing: "black" stays the current skin.
    EXPECT_FALSE(skeleton.SetSkin("pink"));
    EXPECT_TRUE(log.Contains("Skeleton figure: there is no skin \"pink\""));
    EXPECT_EQ(skeleton.GetSkin()->Name(), "black");
    // No skin has a "sword", and the figure has no slot named "tail", only bones whose names begin
    // that way.
    EXPECT_FALSE(skeleton.SetAttachment("arm", "sword"));
    EXPECT_FALSE(skeleton.SetAttachment("tail", "fist"));
}

TEST_F(SkeletonTest, TwoBoneIkReachesItsTargetAndMixZeroLeavesTheChain) {
    // The shin is 1 long, so (1, 0) in its own space is the foot. The unconstrained leg lies
    // straight along x, which puts it at (2, 0).
    Vector2 footBefore = B("shin").LocalToWorld({1, 0});
    skeleton.FindIkConstraint("leg")->SetMix(1);
    skeleton.UpdateWorldTransform();
    // The target is about 1.58 from the hip, within the leg's reach of 2, so the foot can land on
    // it exactly.
    ExpectNear(B("shin").LocalToWorld({1, 0}), {1.5f, -0.5f}, 1e-3f);
    // Bending the other way reaches the same point with the knee on the other side.
    float kneeY = B("shin").WorldY();
    skeleton.FindIkConstraint("leg")->SetBendPositive(false);
    skeleton.UpdateWorldTransform();
    ExpectNear(B("shin").LocalToWorld({1, 0}), {1.5f, -0.5f}, 1e-3f);
    // The shin starts at the knee. The two solutions put it at about (0.94, 0.33) and (0.56,
    // -0.83), some 1.16 apart in y, so 0.1 tells them apart with room to spare.
    EXPECT_GT(std::fabs(B("shin").WorldY() - kneeY), 0.1f);
    skeleton.FindIkConstraint("leg")->SetMix(0);
    skeleton.UpdateWorldTransform();
    ExpectNear(B("shin").LocalToWorld({1, 0}), footBefore);
    // The local pose is the animation's; only the world values are constrained.
    EXPECT_FLOAT_EQ(B("thigh").Rotation(), 0);
}

TEST_F(SkeletonTest, OutOfReachIkStretchesTowardsTheTarget) {
    B("foot_target").SetX(10);
    B("foot_target").SetY(0);
    skeleton.FindIkConstraint("leg")->SetMix(1);
    skeleton.UpdateWorldTransform();
    // The target is 10 away, but the bones keep their lengths: the leg goes straight and the foot
    // stops at 1 + 1 = 2.
    ExpectNear(B("shin").LocalToWorld({1, 0}), {2, 0}, 1e-3f);
}

TEST_F(SkeletonTest, TransformConstraintMixesTowardsTheTarget) {
    auto* tc = skeleton.FindTransformConstraint("follow_look");
    B("look").SetRotation(45);
    tc->SetTranslateMix(1);
    tc->SetRotateMix(0.5f);
    skeleton.UpdateWorldTransform();
    ExpectNear(B("arm").WorldPosition(), {3, 0});
    EXPECT_NEAR(B("arm").WorldRotationX(), 67.5f, 1e-3);  // halfway from 90 to 45
    tc->SetTranslateMix(0);
    tc->SetRotateMix(0);
    skeleton.UpdateWorldTransform();
    // Each update starts again from the local pose, so with the mixes at 0 nothing of the earlier
    // pull remains.
    ExpectNear(B("arm").WorldPosition(), {0, 2});
}

TEST_F(SkeletonTest, PathConstraintIsFoundByNameAndLaysBonesAlongThePath) {
    auto* pc = skeleton.FindPathConstraint("TailPath");
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(skeleton.FindPathConstraint("nope"), nullptr);
    // Turned away from the path first, so the 0 degrees checked below can only come from the
    // constraint's rotation.
    B("tail1").SetRotation(90);
    pc->SetTranslateMix(1);
    pc->SetRotateMix(1);
    // Position is a share of the path's length, not the curve parameter: on this cubic (x = 0, 1,
    // 3, 4) a parameter of 0.25 would give x = 0.906 instead of 1.
    pc->SetPosition(0.25f);  // a quarter of the straight 4-unit path
    skeleton.UpdateWorldTransform();
    ExpectNear(B("tail1").WorldPosition(), {1, 0}, 1e-3f);
    ExpectNear(B("tail2").WorldPosition(), {2, 0}, 1e-3f);  // one bone length further
    EXPECT_NEAR(B("tail1").WorldRotationX(), 0, 1e-3);
    EXPECT_FLOAT_EQ(pc->Position(), 0.25f);

    engine::AnimationState st(data);
    st.SetAnimation(0, "tail", false);
    st.Update(0.5f);
    st.Apply(skeleton);
    // The animation's position runs from 0 to 1 in one second, so after 0.5 s it has replaced the
    // 0.25 set by code.
    EXPECT_NEAR(pc->Position(), 0.5f, 1e-5);
}

TEST_F(SkeletonTest, MixesSetByCodeHoldUntilATimelineWritesThem) {
    engine::AnimationState st(data);
    skeleton.FindIkConstraint("leg")->SetMix(0.7f);
    st.SetAnimation(0, "A", true);
    st.Update(0.1f);
    st.Apply(skeleton);
    // "A" has only a bone timeline and an event. Applying it must not put the mix back to its
    // setup value of 0.
    EXPECT_FLOAT_EQ(skeleton.FindIkConstraint("leg")->Mix(), 0.7f);
}

}  // namespace
