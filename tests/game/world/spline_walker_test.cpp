/*
 * Tests platforms that travel along a Bezier spline, and an ice platform that carries the hero by
 * becoming his parent. WalkerTest builds splines of known speed and walkers with a sound helper
 * and an animation, so progress, position, time scale and ride volume can be worked out by hand.
 * Further tests cover unusable settings, setup from scene data and a hero who rides along. Walkers
 * are configured right after creation and begin with the next step, so the fields must be set
 * before the harness is stepped.
 */
#include "game/world/spline_walker.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_module.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/foundation/sound_helper_object.hpp"
#include "game/world/bezier_spline.hpp"
#include "game/world/elevator_activation.hpp"
#include "game/world/winter_platform.hpp"
#include "tests/game/audio/audio_test_fixture.hpp"
#include "tests/game/player/hero_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::BezierSpline;
using game::SplineWalker;
using game::SplineWalkerMode;

constexpr float kTolerance = 1e-4f;

// A level with a ride: a spline on an object of its own and platforms that walk it, each with
// its sound helper (the clip "Ride") and its skeletal animation.
class WalkerTest : public ::testing::Test {
  protected:
    // The audio module is installed without an output device before the AudioManager is created,
    // so sources can be inspected on a machine without sound.
    WalkerTest() {
        engine::AudioModule::Install({.openDevice = false});
        ride = game::audio_test::Tone("Ride", 0.5);
        audio = h.Create("Audio")->AddComponent<game::AudioManager>();
    }

    // A straight spline along +x from `from`, `length` long: its speed is `length` per unit of t.
    BezierSpline* Straight(Vector3 from, float length) {
        auto* spline = h.Create("Path")->AddComponent<BezierSpline>();
        spline->GetTransform()->SetPosition(from);
        // Evenly spaced control points turn the cubic into x = length * t, which makes the speed
        // the same everywhere. For length 6 the points are 0, 2, 4 and 6, and t 0.5 gives (0 + 3*2
        // + 3*4 + 6) / 8 = 3.
        spline->points.Items() = {{0, 0}, {length / 3, 0}, {2 * length / 3, 0}, {length, 0}};
        return spline;
    }

    SplineWalker* Walker(BezierSpline* spline, float duration, SplineWalkerMode mode,
                         bool active = true) {
        GameObject* go = h.Create("Platform");
        // The depth of 2 differs from the splines' depth of 0, so a walker that copied z from its
        // path would be noticed.
        go->GetTransform()->SetPosition({0, 0, 2});
        auto* helper = go->AddComponent<game::SoundHelperObject>();
        helper->StringToAudioClipDictionary->dictionary->Set("Ride", ride);
        auto* walker = go->AddComponent<SplineWalker>();
        walker->spline = spline;
        walker->duration = duration;
        walker->mode = mode;
        walker->IsActive = active;
        walker->AnimationSystem = go->AddComponent<engine::SkeletonAnimation>();
        return walker;
    }

    static game::SoundHelperObject* Helper(SplineWalker* w) {
        return w->GetComponent<game::SoundHelperObject>();
    }
    // How many of the walker's sources loop the ride sound.
    static int RideLoops(SplineWalker* w) {
        // Playing, looping and the clip's name must all match, so a stopped source left in the
        // pool does not count.
        int n = 0;
        for (const auto& s : Helper(w)->Sources()) {
            const engine::AudioSource* source = s.Get();
            if (source->IsPlaying() && source->Loop() && source->Clip() &&
                source->Clip()->Name() == "Ride")
                ++n;
        }
        return n;
    }

    engine::testing::Harness h;
    engine::AudioClipPtr ride;
    game::AudioManager* audio = nullptr;
};

TEST_F(WalkerTest, EachModeTurnsAtTheEndsOfThePath) {
    // One frame's step is 0.05 of the path.
    const float duration = h.FrameDelta() / 0.05f;
    struct Row {
        SplineWalkerMode mode;
        float progress;
        bool forward;
        float expectedProgress;
        bool expectedForward;
    };
    // Past the end, 0.98 + 0.05 = 1.03 is cut to 1 by Once, wraps to 0.03 by Loop and is mirrored
    // to 0.97 by PingPong, which also turns round. Going backward, 0.02 - 0.05 = -0.03 is mirrored
    // to 0.03 and the walker turns forward, even in the mode Once.
    const std::vector<Row> rows = {
        {SplineWalkerMode::Once, 0.5f, true, 0.55f, true},
        {SplineWalkerMode::Once, 0.98f, true, 1, true},
        {SplineWalkerMode::Loop, 0.98f, true, 0.03f, true},
        {SplineWalkerMode::PingPong, 0.98f, true, 0.97f, false},
        {SplineWalkerMode::PingPong, 0.5f, false, 0.45f, false},
        {SplineWalkerMode::PingPong, 0.02f, false, 0.03f, true},
        {SplineWalkerMode::Once, 0.02f, false, 0.03f, true},
    };
    BezierSpline* path = Straight({0, 0, 0}, 10);
    for (const Row& r : rows) {
        // The rows share the path but get a walker of their own, destroyed at the end of the row
        // so that it does not walk on during the next.
        SplineWalker* w = Walker(path, duration, r.mode);
        w->Progress = r.progress;
        w->GoingForward = r.forward;
        h.Step();  // starts and takes one step
        const std::string row = engine::EnumName(r.mode) + " from " + std::to_string(r.progress);
        EXPECT_NEAR(w->Progress, r.expectedProgress, kTolerance) << row;
        EXPECT_EQ(w->GoingForward, r.expectedForward) << row;
        // Reaching the end does not switch the walker off, not even in the mode Once.
        EXPECT_TRUE(w->IsActive) << row;
        engine::Destroy(w->GetGameObject());
    }
}

TEST_F(WalkerTest, APassTakesItsDurationAndThePlatformKeepsItsDepth) {
    BezierSpline* path = Straight({1, 3, 0}, 6);
    SplineWalker* w = Walker(path, 1, SplineWalkerMode::Once);
    engine::Transform* t = w->GetTransform();
    // 15 frames of 1/30 s are half of the 1 s pass, so x is 1 + 6 * 0.5 = 4, with the spline
    // object's own position included.
    h.Step(15);
    EXPECT_NEAR(w->Progress, 0.5f, kTolerance);
    EXPECT_NEAR(t->Position().x, 4, kTolerance);
    EXPECT_NEAR(t->Position().y, 3, kTolerance);
    EXPECT_FLOAT_EQ(t->Position().z, 2);
    EXPECT_EQ(w->Transform.Get(), t);
    // That makes 31 frames, one more than the pass needs, so rounding in the summed steps cannot
    // leave the progress just short of 1.
    h.Step(16);
    EXPECT_FLOAT_EQ(w->Progress, 1);
    EXPECT_NEAR(t->Position().x, 7, kTolerance);
    EXPECT_TRUE(w->IsActive);  // it stays at the end, still running

    // Looking forward turns it along the path.
    SplineWalker* facing = Walker(path, 1, SplineWalkerMode::Loop);
    facing->lookForward = true;
    // A quarter turn about z points the path along +y, the direction the platform's forward axis
    // must then take.
    path->GetTransform()->SetEulerAngles({0, 0, 90});
    h.Step();
    EXPECT_NEAR(facing->GetTransform()->Forward().y, 1, kTolerance);
}

TEST_F(WalkerTest, TheSplinesSpeedDrivesTheAnimationAndTheRideVolume) {
    audio->SetSoundVolume(0.5f);
    struct Row {
        float length;  // = the spline's speed
        float timeScale;
        float volume;
    };
    for (const Row& r : {Row{6, 0.6f, 0.3f}, Row{30, 3, 0.5f}}) {
        SplineWalker* w = Walker(Straight({0, 0, 0}, r.length), 10, SplineWalkerMode::Loop);
        h.Step(2);  // the source is taken at the end of the first frame
        EXPECT_NEAR(w->AnimationSystem->TimeScale(), r.timeScale, kTolerance) << r.length;
        // Must hold before the first source is read on the next line.
        ASSERT_FALSE(Helper(w)->Sources().Empty());
        EXPECT_NEAR(Helper(w)->Sources()[0]->Volume(), r.volume, kTolerance) << r.length;
    }
}

TEST_F(WalkerTest, TheHeroInsideRunsItWithOneRideLoopAndItsLeavingStopsBoth) {
    SplineWalker* w = Walker(Straight({0, 0, 0}, 6), 10, SplineWalkerMode::Loop);
    h.Step();
    EXPECT_EQ(RideLoops(w), 1);  // requested at the end of the first frame
    EXPECT_NEAR(w->AnimationSystem->TimeScale(), 0.6f, kTolerance);  // |v| / 10

    // The hero's stay calls Active on every physics step: still one loop, the pool stays put.
    for (int i = 0; i < 10; ++i) {
        // Repeated calls while the walker already runs must not take another source, which the
        // count of 1 below confirms.
        w->Active();
        h.StepPhysics(1);
    }
    EXPECT_EQ(RideLoops(w), 1);
    EXPECT_EQ(Helper(w)->Sources().Count(), 1);

    // The effects of Inactive are checked without a step in between: the walker, its animation and
    // its loop stop within the call.
    w->Inactive();
    EXPECT_FALSE(w->IsActive);
    EXPECT_FLOAT_EQ(w->AnimationSystem->TimeScale(), 0);
    EXPECT_EQ(RideLoops(w), 0);
    // The place is noted so that the frames that follow can show a real standstill, not just a
    // cleared flag.
    const float stoppedAt = w->Progress;
    const Vector3 place = w->GetTransform()->Position();
    h.Step(5);
    EXPECT_FLOAT_EQ(w->Progress, stoppedAt);
    EXPECT_EQ(w->GetTransform()->Position(), place);

    // Back inside: one loop again.
    w->Active();
    w->Active();
    EXPECT_EQ(RideLoops(w), 1);
    EXPECT_TRUE(w->IsActive);
    // Active itself sets the time scale to 1. The value of 0.6 from the path's speed comes back
    // with the next walked frame, and none has run yet.
    EXPECT_FLOAT_EQ(w->AnimationSystem->TimeScale(), 1);

    // A lever stops and starts it without touching the loop.
    w->Switch(false);
    EXPECT_FALSE(w->IsActive);
    EXPECT_FLOAT_EQ(w->AnimationSystem->TimeScale(), 0);
    EXPECT_EQ(RideLoops(w), 1);
    w->Switch(true);
    EXPECT_TRUE(w->IsActive);
    EXPECT_EQ(RideLoops(w), 1);
}

// A walker that begins with IsActive off requests no ride sound in its first frames. The first
// Active then starts the loop at once, while the progress moves with the following frame.
TEST_F(WalkerTest, AWalkerThatStartsStoppedStaysSilentUntilTheHeroComes) {
    SplineWalker* w = Walker(Straight({0, 0, 0}, 6), 10, SplineWalkerMode::Loop, false);
    h.Step(3);
    EXPECT_EQ(RideLoops(w), 0);
    EXPECT_FLOAT_EQ(w->AnimationSystem->TimeScale(), 0);
    EXPECT_FLOAT_EQ(w->Progress, 0);
    w->Active();
    EXPECT_EQ(RideLoops(w), 1);
    h.Step();
    EXPECT_GT(w->Progress, 0);
}

TEST_F(WalkerTest, ElevatorActivationStartsItsWalkerWithoutTheRideLoop) {
    h.SetFrameDelta(0.02f);  // one physics step a frame
    SplineWalker* w = Walker(Straight({0, 0, 0}, 6), 10, SplineWalkerMode::Loop, false);
    GameObject* zone = h.Create("Zone");
    // The zone covers x 19 to 21, and the bodies are parked at x 30, well clear of it.
    zone->GetTransform()->SetPosition({20, 0, 0});
    auto* box = zone->AddComponent<engine::BoxCollider2D>();
    box->SetSize({2, 2});
    box->SetIsTrigger(true);
    auto* activation = zone->AddComponent<game::ElevatorActivation>();
    activation->SplineWalker = w;

    // The bodies are kinematic, so neither gravity nor contacts move them and they change place
    // just when the test sets their position.
    auto body = [&](const char* name, const char* tag) {
        GameObject* go = h.Create(name);
        go->SetTag(tag);
        go->GetTransform()->SetPosition({30, 0, 0});
        go->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
        go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        return go;
    };
    // The two bodies differ in their tag alone, so the tag decides which of them starts the
    // walker.
    GameObject* feet = body("Feet", "Leg");
    GameObject* heroTrigger = body("HeroTrigger", "GameController");
    h.Step(2);

    // Only the hero's trigger collider starts it.
    feet->GetTransform()->SetPosition({20, 0, 0});
    h.Step(2);
    EXPECT_FALSE(w->IsActive);
    heroTrigger->GetTransform()->SetPosition({20, 0, 0});
    // One frame is enough for both the contact and the walker's first step.
    h.Step();
    EXPECT_TRUE(w->IsActive);
    EXPECT_GT(w->Progress, 0);
    // The zone starts the walker without the sound that Active would have requested.
    EXPECT_EQ(RideLoops(w), 0);

    // It never stops the walker.
    heroTrigger->GetTransform()->SetPosition({30, 0, 0});
    h.Step(2);
    EXPECT_TRUE(w->IsActive);

    // A zone without its walker says so and does nothing.
    activation->SplineWalker = nullptr;
    // The body left the zone above, so putting it back is a new entry and triggers the zone again.
    heroTrigger->GetTransform()->SetPosition({20, 0, 0});
    h.Step();
    EXPECT_TRUE(h.Log().Contains("ElevatorActivation: Zone has no SplineWalker to start"));
}

// Each row breaks one precondition: a spline must be set, it needs at least four points, and the
// duration must be positive. The walker then logs its reason once and leaves its progress and
// place untouched.
TEST(SplineWalkerData, WithoutAUsablePathOrDurationItSaysSoOnceAndStandsStill) {
    struct Row {
        const char* what;
        int points;  // of its spline; 0: no spline
        float duration;
        std::string line;
    };
    const std::vector<Row> rows = {
        {"no spline", 0, 2, "SplineWalker: Platform has no spline; it stays where it is"},
        {"three points", 3, 2,
         "SplineWalker: Platform has a spline of 3 points, fewer than four; it stays where it is"},
        {"zero duration", 4, 0,
         "SplineWalker: Platform has the duration 0, which is not positive; it stays where it is"},
        {"negative duration", 4, -1,
         "SplineWalker: Platform has the duration -1, which is not positive; it stays where it "
         "is"},
    };
    for (const Row& r : rows) {
        // A harness per row keeps the log apart, so a count of 1 refers to this row's walker.
        engine::testing::Harness own;
        BezierSpline* spline = nullptr;
        if (r.points > 0) {
            spline = own.Create("Path")->AddComponent<BezierSpline>();
            // The points lie at (5, 5, 0), away from the platform at (1, 2, 3), so placing it on
            // the path would show.
            spline->points.Items().resize(static_cast<std::size_t>(r.points), Vector3(5, 5, 0));
        }
        GameObject* go = own.Create("Platform");
        go->GetTransform()->SetPosition({1, 2, 3});
        auto* w = go->AddComponent<SplineWalker>();
        w->spline = spline;
        w->duration = r.duration;
        // A starting progress other than 0 reveals a reset as well as a step.
        w->Progress = 0.25f;
        // Ten frames show that the line is not logged again in every frame.
        own.Step(10);
        EXPECT_EQ(own.Log().Count(r.line), 1) << r.what;
        EXPECT_FLOAT_EQ(w->Progress, 0.25f) << r.what;
        EXPECT_EQ(go->GetTransform()->Position(), Vector3(1, 2, 3)) << r.what;
        EXPECT_TRUE(w->IsActive) << r.what;
    }
}

// The fields are filled by name from the scene data, and the walker's reference to the id "path"
// must arrive as the spline component on that object.
TEST(SplineScene, TheSplineAndItsWalkerAreSetUpFromSceneData) {
    engine::testing::Harness h;
    h.LoadSceneFromString("Ride", R"({"objects": [
        {"id": "path", "name": "Path", "components": [
            {"class": "Assets.Scripts.BezierLines.BezierSpline", "fields": {
                "points": [[0, 0, 0], [1, 1, 0], [2, 1, 0], [3, 0, 0]],
                "modes": ["Free", "Mirrored"], "loop": false}}]},
        {"id": "platform", "name": "Platform", "position": [0, 0, 2], "components": [
            {"class": "Assets.Scripts.BezierLines.SplineWalker", "fields": {
                "spline": {"ref": "path"}, "duration": 4, "mode": "PingPong",
                "lookForward": false, "IsActive": false}}]}]})");
    auto* platform = engine::GameObject::Find("Platform");
    ASSERT_NE(platform, nullptr);
    auto* walker = platform->GetComponent<game::SplineWalker>();
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(walker->spline.Get(), nullptr);
    // Two modes serve the four points, and the last point takes the second one, Mirrored.
    EXPECT_EQ(walker->spline->GetControlPointMode(3), game::BezierControlPointMode::Mirrored);
    // At t 0.5 the cubic weighs its points 1, 3, 3, 1 over 8: x = (0 + 3 + 6 + 3) / 8 = 1.5 and y
    // = (0 + 3 + 3 + 0) / 8 = 0.75.
    const Vector3 mid = walker->spline->GetPoint(0.5f);
    EXPECT_NEAR(mid.x, 1.5f, kTolerance);
    EXPECT_NEAR(mid.y, 0.75f, kTolerance);
    EXPECT_EQ(walker->mode, game::SplineWalkerMode::PingPong);
    EXPECT_FLOAT_EQ(walker->duration, 4);
    EXPECT_FALSE(walker->IsActive);
    // The scene data does not set this field, so its default must hold.
    EXPECT_TRUE(walker->GoingForward);
}

// The hero of the player's tests on a level with a ride.
class RideTest : public ::testing::Test, public hero_test::HeroWorld {};

TEST_F(RideTest, TheHeroStandingOnAWalkingPlatformIsCarriedAlong) {
    auto* path = h.Create("Path")->AddComponent<BezierSpline>();
    // The platform's centre (a box 4 wide, top at y 0) from x 0 to x 6, evenly: 6 units per t.
    path->points.Items() = {{0, -1}, {2, -1}, {4, -1}, {6, -1}};
    GameObject* platform = Ground(-2, 2, 0, "Elevator");
    auto* walker = platform->AddComponent<SplineWalker>();
    walker->spline = path;
    walker->duration = 2;
    // The platform stands still until the hero is on it, so both start from x 0.
    walker->IsActive = false;
    // The fixed ground ends at x -2.5, short of the platform's edge at -2, so the platform alone
    // holds the hero up.
    Ground(-20, -2.5f, 0);
    MakeHero({0, 0, 0});
    // The ride depends on this: as a child of the platform the hero moves along with it.
    ASSERT_EQ(hero->GetTransform()->Parent(), platform->GetTransform());

    walker->Switch(true);
    h.Step(30);  // a second: half the path
    EXPECT_NEAR(platform->GetTransform()->Position().x, 3, 1e-3);
    EXPECT_NEAR(Position().x, 3, 1e-3);
    EXPECT_NEAR(Position().y, 0.9f, 0.05f);
    EXPECT_EQ(hero->GetTransform()->Parent(), platform->GetTransform());
    EXPECT_TRUE(Controller()->IsGrounded());
}

TEST_F(RideTest, AWinterPlatformCarriesTheHeroWhileHeIsInsideAndLetsHimGo) {
    Ground(-20, 20, 0);
    MakeHero({0, 0, 0});
    GameObject* go = h.Create("Ice floe");
    go->GetTransform()->SetPosition({2, -0.5f, 0});
    // The tilt of 10 degrees makes the parenting harder: the hero's world position has to stay the
    // same although his new parent is rotated.
    go->GetTransform()->SetEulerAngles({0, 0, 10});
    auto* platform = go->AddComponent<game::WinterPlatform>();
    h.Step();
    const Vector3 before = Position();
    platform->Active();
    platform->Active();  // every physics step of the stay
    EXPECT_EQ(hero->GetTransform()->Parent(), go->GetTransform());
    EXPECT_EQ(Position(), before);
    // The hero follows by 1 without a step in between, because he hangs on the platform's
    // transform.
    go->GetTransform()->SetPosition({3, -0.5f, 0});
    EXPECT_NEAR(Position().x, before.x + 1, kTolerance);
    const Vector3 carried = Position();
    // Letting go clears the parent but keeps the world position, so the hero does not jump back to
    // where he got on.
    platform->Inactive();
    EXPECT_EQ(hero->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(Position(), carried);
}

// Without a hero, three calls in a row are harmless and leave a single line in the log.
TEST(WinterPlatformAlone, WithoutAHeroItSaysSoOnce) {
    engine::testing::Harness h;
    auto* platform = h.Create("Ice floe")->AddComponent<game::WinterPlatform>();
    h.Step();
    platform->Active();
    platform->Active();
    platform->Inactive();
    EXPECT_EQ(h.Log().Count("WinterPlatform: there is no hero for Ice floe to carry"), 1);
}

}  // namespace
