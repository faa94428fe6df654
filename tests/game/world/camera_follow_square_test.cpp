/*
 * Runs the camera follow component in a simulated engine and checks where it ends up, how large
 * its view is and what it does to the objects handed to it. The fixture supplies a harness, a
 * plain target, an empty tile map, a camera and lever/door pairs; a test places the target, steps
 * frames or physics steps, then reads the camera's state. The door and lever doubles record calls,
 * so a test can tell when and how often the camera switched them. Time scale and the camera's
 * Instance are static state reached through classes, so a test that pauses time sets the scale
 * back before it goes on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/motion_blur.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/camera_animation_helper.hpp"
#include "game/world/camera_follow_square.hpp"
#include "game/world/camera_trigger.hpp"
#include "game/world/i_switcher_base.hpp"
#include "game/world/interactable_obj.hpp"
#include "game/world/screen_aspect.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using game::CameraFollowSquare;

constexpr float kAspect = 16.0f / 9.0f;  // the harness's 1920 x 1080 screen

// A door that records how it was switched.
class RecordingDoor : public game::InteractableObj {
  public:
    void Active() override {}
    void Inactive() override {}
    void Switch(bool on) override { switches.push_back(on); }
    std::vector<bool> switches;
};

// A lever as the levels have them: a press flips it and hands it to the camera; the camera's
// Switch forwards the lever's state to the driven object.
class TestLever : public game::InteractableObj, public game::ISwitcherBase {
  public:
    void Active() override {}
    void Inactive() override {}
    void ButtonPressed() override {
        // The flip has to come before the hand-over: the camera may call Switch inside
        // SetEventTrigger, when the door is within reach or a position shake is running, and
        // Switch passes on isActive.
        isActive = !isActive;
        CameraFollowSquare::Instance->SetEventTrigger(this);
    }
    // The argument is ignored, so the door receives the lever's own state whatever the camera
    // passes.
    void Switch(bool) override {
        // Counted before the door is looked up, so a call is still recorded when AttachedObject
        // gives null.
        ++switchCalls;
        if (GameObject* driven = AttachedObject.Get())
            driven->GetComponent<game::InteractableObj>()->Switch(isActive);
    }
    GameObject* GetAttachedObject() override { return AttachedObject.Get(); }

    engine::Handle<GameObject> AttachedObject;
    bool isActive = false;
    int switchCalls = 0;
};

// Builds a one-layer map in Tiled's JSON form with every cell 0, meaning no tile. The comma goes
// in front of each cell but the first, so a 2 x 2 map gives "0,0,0,0" with no trailing comma,
// which JSON would reject.
std::string EmptyMap(int width, int height) {
    std::string data;
    for (int i = 0; i < width * height; ++i) data += i == 0 ? "0" : ",0";
    const std::string w = std::to_string(width);
    const std::string h = std::to_string(height);
    return R"({"type": "map", "orientation": "orthogonal", "infinite": false,
               "renderorder": "right-down", "width": )" +
           w + R"(, "height": )" + h + R"(, "tilewidth": 32, "tileheight": 32, "layers": [
               {"type": "tilelayer", "name": "Ground", "width": )" +
           w + R"(, "height": )" + h + R"(, "x": 0, "y": 0, "data": [)" + data +
           R"(]}], "tilesets": []})";
}

class CameraFollowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes the random shake offsets the same on each run.
        engine::Random::Seed(7);
        h.SetFrameDelta(0.02f);  // one physics step per frame
    }

    engine::Tilemap* MakeMap(int width, int height, Vector3 origin = {}) {
        GameObject* go = h.Create("Level Map");
        go->SetTag("Map");
        // The origin shifts the whole map box: the expected camera limits are the map's own limits
        // plus this position.
        go->GetTransform()->SetPosition(origin);
        auto* map = go->AddComponent<engine::Tilemap>();
        map->LoadFromText(EmptyMap(width, height), "level.tmj");
        return map;
    }

    // The camera object (main camera, blur switched off, the follow), configured before it wakes;
    // it follows `target`.
    CameraFollowSquare* MakeCamera(const std::function<void(CameraFollowSquare&)>& configure = {}) {
        GameObject* go = h.Create("Main Camera");
        go->SetTag("MainCamera");
        // Switched off before the components are added, so that none of them wakes until configure
        // has written its values; the camera reads some of them on waking, such as
        // AspectUpdateNeeded.
        go->SetActive(false);
        go->AddComponent<engine::Camera>();
        go->AddComponent<engine::MotionBlur>()->SetEnabled(false);
        auto* cam = go->AddComponent<CameraFollowSquare>();
        cam->MaxCameraSize = 8;
        cam->Zoffset = -10;
        cam->SquareBoundsSize = 2;
        cam->AtEventDelay = 1;
        if (configure) configure(*cam);
        go->SetActive(true);
        // Written after the wake-up, so this replaces a PlayerTransform set by configure. A test
        // that wants another target assigns it again afterwards.
        cam->PlayerTransform = target->GetTransform();
        return cam;
    }

    Vector3 CameraPosition(CameraFollowSquare* cam) { return cam->GetTransform()->Position(); }
    float Size(CameraFollowSquare* cam) { return cam->Camera->OrthographicSize(); }
    engine::MotionBlur* Blur(CameraFollowSquare* cam) {
        return cam->GetComponent<engine::MotionBlur>();
    }
    void PlaceTarget(Vector3 p) { target->GetTransform()->SetPosition(p); }

    // The hero, without a character controller: its frame step is skipped, so its velocity
    // stays what the test writes.
    game::FSMCharacterControl* MakeHero(Vector3 at) {
        GameObject* go = h.Create("Hero");
        go->SetTag("Player");
        go->GetTransform()->SetPosition(at);
        return go->AddComponent<game::FSMCharacterControl>();
    }

    // A lever at the target driving a door at `doorAt`.
    TestLever* MakeLever(const std::string& name, Vector3 doorAt, RecordingDoor** door) {
        GameObject* doorObject = h.Create(name + " Door");
        doorObject->GetTransform()->SetPosition(doorAt);
        *door = doorObject->AddComponent<RecordingDoor>();
        auto* lever = h.Create(name)->AddComponent<TestLever>();
        // Without a driven object the camera ignores the hand-over and never calls the lever's
        // Switch.
        lever->AttachedObject = doorObject;
        return lever;
    }

    engine::testing::Harness h;
    // Created by a member initializer, so `h` must stay declared above it: members are initialized
    // in declaration order.
    GameObject* target = h.Create("Target");
};

// ---------------------------------------------------------------------------------------------
// Follow

struct FollowCase {
    const char* name;
    int mapWidth, mapHeight;
    Vector3 mapOrigin;
    Vector3 target;
    int frames;
    Vector2 expected;
};

TEST(CameraFollowSquareTest, FollowsTheTargetWithinTheLeashAndTheMapBox) {
    const float halfWidth = 8 * kAspect;  // from MaxCameraSize
    const FollowCase cases[] = {
        {"settles on a target standing still", 100, 40, {}, {50, 20, 0}, 150, {50, 20}},
        {"the first frame is held by the leash", 100, 40, {}, {50, 20, 0}, 1, {48, 18}},
        // Held at an edge, the damping's speed limit goes mostly to the blocked axis, so the
        // other one settles slowly.
        {"the left edge of the map", 100, 40, {}, {3, 20, 0}, 600, {halfWidth, 20}},
        {"the top edge of the map", 100, 40, {}, {50, 38, 0}, 600, {50, 39 - 5.0f}},
        {"a moved map", 100, 40, {-10, 4, 0}, {-8, 5, 0}, 600, {halfWidth - 10, 9}},
        // Narrower and lower than the view: the upper bound is applied last and wins.
        {"a map narrower than the view", 10, 40, {}, {5, 20, 0}, 600, {9 - halfWidth, 20}},
        {"a map lower than the view", 100, 6, {}, {50, 3, 0}, 600, {50, 0}},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A harness for each case, so that the previous case's camera is gone; a second
        // CameraFollowSquare beside a living one destroys its own object.
        engine::testing::Harness local;
        GameObject* map = local.Create("Map");
        map->SetTag("Map");
        map->GetTransform()->SetPosition(c.mapOrigin);
        map->AddComponent<engine::Tilemap>()->LoadFromText(EmptyMap(c.mapWidth, c.mapHeight),
                                                           "level.tmj");
        GameObject* followed = local.Create("Target");
        followed->GetTransform()->SetPosition(c.target);
        GameObject* go = local.Create("Main Camera");
        go->SetTag("MainCamera");
        go->AddComponent<engine::Camera>();
        auto* cam = go->AddComponent<CameraFollowSquare>();
        cam->MaxCameraSize = 8;
        cam->Zoffset = -10;
        cam->SquareBoundsSize = 2;
        cam->PlayerTransform = followed->GetTransform();
        local.Step(c.frames);
        const Vector3 p = go->GetTransform()->Position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f);
        EXPECT_EQ(p.z, -10);
        EXPECT_NEAR(cam->Camera->OrthographicSize(), 5, 1e-4f);
    }
}

// Horizontally the box is shrunk by the half width at MaxCameraSize, 8 x 16/9 = 14.22, even though
// the size is 6, so zooming does not move the side limits. Vertically the current size counts: 6 +
// 3 = 9 below and 39 - 6 + 3 = 36 above.
TEST_F(CameraFollowTest, TheMapBoxUsesTheWidestViewAndTheCurrentHeight) {
    MakeMap(100, 40, {2, 3, 0});
    auto* cam = MakeCamera();
    cam->Camera->SetOrthographicSize(6);
    cam->AspectUpdateNeeded = true;  // keep the size where it is
    PlaceTarget({50, 20, 0});
    h.Step();
    EXPECT_FLOAT_EQ(cam->minCameraX, 8 * kAspect + 2);
    EXPECT_FLOAT_EQ(cam->maxCameraX, 99 - 8 * kAspect + 2);
    EXPECT_FLOAT_EQ(cam->minCameraY, 6 + 3);
    EXPECT_FLOAT_EQ(cam->maxCameraY, 39 - 6 + 3);
    EXPECT_EQ(cam->ExtentsMax(), Vector2(8 * kAspect, 6));
}

// Both the target and the size are changed during the pause, so a follow or a zoom that ignored
// the time scale would show: the zoom would pull 7 back towards 5.
TEST_F(CameraFollowTest, AtTimeScaleZeroTheFollowLeavesTheCameraWhereItIs) {
    MakeMap(100, 40);
    auto* cam = MakeCamera();
    PlaceTarget({50, 20, 0});
    h.Step(120);
    engine::Time::SetTimeScale(0);
    PlaceTarget({60, 25, 0});
    cam->Camera->SetOrthographicSize(7);
    h.Step(30);
    EXPECT_NEAR(CameraPosition(cam).x, 50, 1e-3f);
    EXPECT_NEAR(CameraPosition(cam).y, 20, 1e-3f);
    EXPECT_EQ(Size(cam), 7);
    // The time scale is static, so it has to go back to 1 before the follow can be seen to resume.
    engine::Time::SetTimeScale(1);
    h.StepSeconds(4);
    EXPECT_NEAR(CameraPosition(cam).x, 60, 1e-3f);
    EXPECT_NEAR(Size(cam), 5, 1e-4f);
}

TEST_F(CameraFollowTest, MovementBlockedStopsTheFollow) {
    MakeMap(100, 40);
    auto* cam = MakeCamera([](CameraFollowSquare& c) { c.MovementBlocked = true; });
    PlaceTarget({50, 20, 0});
    h.Step(30);
    // Even the z offset is not applied while blocked; the camera keeps the position it was created
    // at.
    EXPECT_EQ(CameraPosition(cam), Vector3(0, 0, 0));
    cam->MovementBlocked = false;
    h.Step(120);
    EXPECT_NEAR(CameraPosition(cam).x, 50, 1e-3f);
}

// The zoom: clamp(speed / 1.5 + AdditionalSizeInfluence, 5, MaxCameraSize), damped over 0.5 s;
// the camera aims one second of velocity ahead of the hero, held by the leash.
TEST_F(CameraFollowTest, FollowsTheHeroAheadOfItsVelocityAndZoomsWithItsSpeed) {
    MakeMap(200, 100);
    game::FSMCharacterControl* hero = MakeHero({100, 50, 0});
    // Built by hand instead of with MakeCamera, which would set PlayerTransform; here the camera
    // has to find the hero by itself.
    GameObject* go = h.Create("Main Camera");
    go->SetTag("MainCamera");
    go->AddComponent<engine::Camera>();
    auto* cam = go->AddComponent<CameraFollowSquare>();
    cam->MaxCameraSize = 8;
    cam->SquareBoundsSize = 2;
    h.Step();
    EXPECT_EQ(cam->PlayerTransform.Get(), hero->GetTransform());
    EXPECT_FALSE(h.Log().Contains(
        "CameraFollowSquare: there is no hero in the scene; the camera follows its "
        "PlayerTransform"));
    // The rows run in sequence on one camera, so each starts from the previous row's end. For {6,
    // 8, 0} the speed is 10, the size 10 / 1.5 = 6.67, and the aim {106, 58} is cut by the leash
    // of 2 to {102, 52}. For {0, 0, 20} the size 13.3 is cut to 8 while x and y stay on the hero.
    struct {
        Vector3 velocity;
        float size;
        Vector2 camera;
    } cases[] = {
        {{0, 0, 0}, 5, {100, 50}},    {{1.5f, 0, 0}, 5, {101.5f, 50}},
        {{7.5f, 0, 0}, 5, {102, 50}},  // still the smallest size
        {{0, -9, 0}, 6, {100, 48}},   {{6, 8, 0}, 10 / 1.5f, {102, 52}},
        {{12, 0, 0}, 8, {102, 50}},  // 1.5 x MaxCameraSize reaches the largest size
        {{0, 0, 20}, 8, {100, 50}},  // all three components count for the zoom
        {{0, 0, 0}, 5, {100, 50}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocity.x << ", " << c.velocity.y);
        hero->Velocity = c.velocity;
        h.StepSeconds(10);  // held by the leash, the other axis settles slowly
        EXPECT_NEAR(Size(cam), c.size, 1e-3f);
        EXPECT_NEAR(CameraPosition(cam).x, c.camera.x, 1e-3f);
        EXPECT_NEAR(CameraPosition(cam).y, c.camera.y, 1e-3f);
    }
}

// The target is a plain object with no velocity to add, so the influence alone passes through the
// clamp: 4.9 is raised to 5, 6.5 is kept and 20 is cut to 8. The last row shows that the view
// narrows again.
TEST_F(CameraFollowTest, TriggerInfluenceWidensTheViewUpToMaxCameraSize) {
    MakeMap(200, 100);
    auto* cam = MakeCamera();
    PlaceTarget({100, 50, 0});
    struct {
        float influence, size;
    } cases[] = {{0, 5}, {4.9f, 5}, {6.5f, 6.5f}, {8, 8}, {20, 8}, {0, 5}};
    for (auto c : cases) {
        SCOPED_TRACE(c.influence);
        cam->AdditionalSizeInfluence = c.influence;
        h.StepSeconds(4);
        EXPECT_NEAR(Size(cam), c.size, 1e-3f);
    }
}

TEST_F(CameraFollowTest, WithoutAMapOrTargetItLogsOnceAndCarriesOn) {
    GameObject* go = h.Create("Main Camera");
    go->SetTag("MainCamera");
    // Also built by hand, since MakeCamera would give it a target at once. Three frames with
    // nothing to follow must log a single line, and the later 200 frames must not repeat the one
    // about the map.
    go->AddComponent<engine::Camera>();
    auto* cam = go->AddComponent<CameraFollowSquare>();
    h.Step(3);
    EXPECT_EQ(h.Log().Count("CameraFollowSquare: there is nothing to follow"), 1);
    cam->PlayerTransform = target->GetTransform();
    PlaceTarget({30, 40, 0});
    h.Step(200);
    EXPECT_NEAR(CameraPosition(cam).x, 30, 1e-3f);
    EXPECT_NEAR(CameraPosition(cam).y, 40, 1e-3f);
    EXPECT_EQ(h.Log().Count(
                  "CameraFollowSquare: there is no tile map tagged \"Map\"; the view is not kept "
                  "inside a map"),
              1);
}

// With zero extents nothing is taken off the map's edges, so the box is 0 to 99 by 0 to 39 and the
// camera's centre may reach the very edge.
TEST_F(CameraFollowTest, ANonOrthographicCameraHasNoExtentsSoTheBoxIsTheMapsEdges) {
    MakeMap(100, 40);
    auto* cam = MakeCamera();
    cam->Camera->SetOrthographic(false);
    PlaceTarget({50, 20, 0});
    // Cleared so that the message checked below can come from nowhere but the ExtentsMax call.
    h.Log().Clear();
    EXPECT_EQ(cam->ExtentsMax(), Vector2(0, 0));
    EXPECT_TRUE(h.Log().Contains("Camera is not orthographic!"));
    EXPECT_EQ(cam->Extents(), Vector2(0, 0));
    h.Step();
    EXPECT_EQ(cam->minCameraX, 0);
    EXPECT_EQ(cam->maxCameraX, 99);
    EXPECT_EQ(cam->minCameraY, 0);
    EXPECT_EQ(cam->maxCameraY, 39);
}

TEST_F(CameraFollowTest, ASecondCameraRemovesItselfAndALaterOneTakesOver) {
    MakeMap(100, 40);
    auto* first = MakeCamera();
    GameObject* second = h.Create("Second Camera");
    second->AddComponent<CameraFollowSquare>();
    // Checked without a step in between: the duplicate is already dead when AddComponent returns,
    // so its component pointer must not be used.
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(CameraFollowSquare::Instance.Get(), first);

    engine::Destroy(first->GetGameObject());
    h.Step();
    EXPECT_EQ(CameraFollowSquare::Instance.Get(), nullptr);
    GameObject* third = h.Create("Next Level Camera");
    auto* next = third->AddComponent<CameraFollowSquare>();
    EXPECT_TRUE(third->IsAlive());
    EXPECT_EQ(CameraFollowSquare::Instance.Get(), next);
}

// ---------------------------------------------------------------------------------------------
// Shakes

TEST_F(CameraFollowTest, ShakesInOneFrameAddUpInOneRunWithTheFirstCallsKindAndBlur) {
    MakeMap(100, 40);
    auto* cam = MakeCamera();
    PlaceTarget({50, 20, 0});
    h.Step(120);

    cam->ShakeCamera(0.6f, 0.1f, true, 0.3f, false);
    // The first round ran inside the call: amount divided by 6, one step of decay.
    EXPECT_FLOAT_EQ(cam->startAmount, 0.1f);
    EXPECT_FLOAT_EQ(cam->shakeAmount, 0.1f);
    EXPECT_NEAR(cam->shakeDuration, 0.08f, 1e-6f);
    EXPECT_TRUE(Blur(cam)->Enabled());
    EXPECT_FLOAT_EQ(Blur(cam)->BlurAmount(), 0.3f);
    EXPECT_LE(Vector3::Distance(CameraPosition(cam), {50, 20, -10}), 0.1f + 1e-5f);

    // A rotation shake without blur, in the same frame: only its amount and duration count.
    cam->ShakeCamera(0.6f, 0.1f, false, 0, true);
    EXPECT_FLOAT_EQ(cam->shakeAmount, 0.7f);
    EXPECT_FLOAT_EQ(cam->startAmount, 0.7f);
    EXPECT_NEAR(cam->shakeDuration, 0.18f, 1e-6f);
    EXPECT_NEAR(cam->startDuration, 0.18f, 1e-6f);

    // Half a physics step serves as the limit, so that a rounding remainder near zero does not
    // cost an extra round.
    while (cam->shakeDuration > 0.01f) {
        h.StepPhysics(1);
        // The running shake moves the position, so the joined rotation request must leave the
        // angles at zero.
        EXPECT_EQ(cam->GetTransform()->EulerAngles(), Vector3(0, 0, 0));
        EXPECT_TRUE(Blur(cam)->Enabled());
    }
    EXPECT_NEAR(cam->shakeDuration, 0, 1e-5f);  // nine rounds of 0.02 s from 0.18 s
    // The blur goes off one physics step after the duration has run out, not in the last round.
    h.StepPhysics(1);
    EXPECT_FALSE(Blur(cam)->Enabled());
    h.Step(60);
    EXPECT_NEAR(CameraPosition(cam).x, 50, 1e-3f);  // the follow is back
}

TEST_F(CameraFollowTest, APositionShakeHoldsTheFollowAndStaysInsideTheMapBox) {
    MakeMap(100, 40);
    auto* cam = MakeCamera();
    PlaceTarget({3, 20, 0});  // left of the map box
    h.Step(120);
    const float minX = cam->minCameraX;

    // 0.5 s is 25 rounds of 0.02 s; one runs in the call and ten in the loop, so the shake is
    // still running throughout the checks.
    cam->ShakeCamera(1.2f, 0.5f, false, 0, false);
    PlaceTarget({3, 25, 0});
    for (int i = 0; i < 10; ++i) {
        // Read before the step because the round lowers it; the earlier, larger value is the bound
        // for this round's push.
        const float amount = cam->shakeAmount;
        h.StepPhysics(1);
        // Placed on the target clamped into the box, then pushed by at most the amplitude.
        const Vector3 p = CameraPosition(cam);
        // The y of 25 holds from the first round, so during a position shake the camera is put
        // straight on the moved target instead of gliding there.
        EXPECT_LE(Vector2::Distance({p.x, p.y}, {minX, 25}), amount + 1e-5f);
        EXPECT_EQ(p.z, -10);
    }
    h.StepSeconds(4);
    EXPECT_NEAR(CameraPosition(cam).x, minX, 1e-3f);
    EXPECT_NEAR(CameraPosition(cam).y, 25, 1e-3f);
}

TEST_F(CameraFollowTest, ARotationShakeTurnsTheCameraAndLetsTheFollowRun) {
    MakeMap(100, 40);
    auto* cam = MakeCamera();
    PlaceTarget({50, 20, 0});
    h.Step(120);
    cam->ShakeCamera(3, 0.3f, false, 0, true);
    EXPECT_FLOAT_EQ(cam->startAmount, 3);  // no division for a rotation shake
    PlaceTarget({52, 20, 0});
    // Collected over five rounds, as the turn is random and one round that turns the camera is
    // enough.
    bool turned = false;
    for (int i = 0; i < 5; ++i) {
        h.StepPhysics(1);
        turned = turned || cam->GetTransform()->EulerAngles() != Vector3(0, 0, 0);
    }
    EXPECT_TRUE(turned);
    EXPECT_GT(CameraPosition(cam).x, 50.1f);  // still following meanwhile
    // Longer than what is left of the 0.3 s, so the shake has ended and must have put the angles
    // back to zero.
    h.StepSeconds(0.5f);
    EXPECT_EQ(cam->GetTransform()->EulerAngles(), Vector3(0, 0, 0));
}

// Unlike ShakeCamera, an enemy shake that joins a running one resets startAmount to the single
// enemy amount instead of the total. The hit leaves 1/6 and 0.08 s; the death adds 1 and 0.005 s,
// so shakeAmount is 1.17 but startAmount 1. The next round works out 0.085 / 0.085 = 1, and the
// one after it 0.065 / 0.085 = 0.76 of that 1.
TEST_F(CameraFollowTest, EnemyShakesDecayFromTheSingleEnemyAmount) {
    MakeMap(100, 40);
    auto* cam = MakeCamera([](CameraFollowSquare& c) {
        c.NpcHitShakeDuration = 0.1f;
        c.BlurOnNpcDeath = true;
        c.BlurOnDeathAmount = 0.4f;
    });
    PlaceTarget({50, 20, 0});
    h.Step(120);

    cam->ShakeOnNpcHit();
    EXPECT_FLOAT_EQ(cam->startAmount, 1.0f / 6);
    EXPECT_FLOAT_EQ(cam->shakeAmount, 1.0f / 6);
    EXPECT_FALSE(Blur(cam)->Enabled());  // BlurOnNpcHit is off

    cam->ShakeOnNpcDeath();  // joins the running shake: its blur is not used
    EXPECT_FLOAT_EQ(cam->shakeAmount, 1.0f / 6 + 1);
    EXPECT_FLOAT_EQ(cam->startAmount, 1);
    EXPECT_NEAR(cam->shakeDuration, 0.08f + 0.005f, 1e-6f);
    EXPECT_FALSE(Blur(cam)->Enabled());
    h.StepPhysics(1);
    // The running total was used for this round; from here the amplitude decays from 1.
    EXPECT_FLOAT_EQ(cam->shakePercentage, 1);
    EXPECT_FLOAT_EQ(cam->shakeAmount, 1);
    h.StepPhysics(1);
    EXPECT_NEAR(cam->shakeAmount, (0.085f - 0.02f) / 0.085f, 1e-5f);
    h.StepSeconds(0.5f);

    // Alone, the enemy-death shake uses its own blur; at its default duration it does no
    // round: blur and pause go on and off inside the call.
    cam->shakeDuration = 0;
    cam->shakeAmount = 0;
    cam->NpcDeathShakeDuration = 0.2f;
    cam->ShakeOnNpcDeath();
    EXPECT_TRUE(Blur(cam)->Enabled());
    EXPECT_FLOAT_EQ(Blur(cam)->BlurAmount(), 0.4f);
    h.StepSeconds(0.5f);
    EXPECT_FALSE(Blur(cam)->Enabled());

    cam->shakeDuration = 0;
    cam->NpcDeathShakeDuration = 0.005f;
    // Compared exactly below: even a tiny push would mean that a round had run.
    const Vector3 before = CameraPosition(cam);
    cam->ShakeOnNpcDeath();
    EXPECT_FALSE(Blur(cam)->Enabled());
    EXPECT_EQ(CameraPosition(cam), before);
    EXPECT_FLOAT_EQ(cam->shakeDuration, 0.005f);
    PlaceTarget({51, 20, 0});
    h.Step();
    EXPECT_GT(CameraPosition(cam).x, 50);  // the follow was released at once
}

TEST_F(CameraFollowTest, ShakesMakeNoProgressWhilePaused) {
    MakeMap(100, 40);
    auto* cam = MakeCamera();
    PlaceTarget({50, 20, 0});
    h.Step(120);
    cam->ShakeCamera(0.6f, 0.2f, true, 0.5f, false);
    const float left = cam->shakeDuration;
    engine::Time::SetTimeScale(0);
    h.Step(30);
    // Exact equality, as a paused round must take nothing off the duration.
    EXPECT_EQ(cam->shakeDuration, left);
    EXPECT_TRUE(Blur(cam)->Enabled());
    engine::Time::SetTimeScale(1);
    h.StepSeconds(0.5f);
    EXPECT_FALSE(Blur(cam)->Enabled());
}

// ---------------------------------------------------------------------------------------------
// Event look

TEST_F(CameraFollowTest, TheEventLookGlidesSwitchesHoldsAndComesBackWithAWideLeash) {
    MakeMap(200, 100);
    auto* cam = MakeCamera();
    PlaceTarget({50, 50, 0});
    h.Step(120);
    RecordingDoor* door = nullptr;
    TestLever* lever = MakeLever("Lever", {70, 52, 3}, &door);

    const float pressTime = engine::Time::GameTime();
    lever->ButtonPressed();
    EXPECT_FALSE(cam->ListenToBounds());
    EXPECT_TRUE(door->switches.empty());
    int frames = 0;
    float lastDistance = 1e9f;
    // The frame limit, 12 s of game time, ends the loop if the door is never switched; the ASSERT
    // after it then stops the test.
    while (door->switches.empty() && frames < 600) {
        h.Step();
        ++frames;
        const Vector3 p = CameraPosition(cam);
        const float d = Vector2::Distance({p.x, p.y}, {70, 52});
        EXPECT_LE(d, lastDistance);  // the follow does not pull it back
        lastDistance = d;
    }
    ASSERT_EQ(door->switches, std::vector<bool>{true});  // the lever's new state
    EXPECT_EQ(lever->switchCalls, 1);
    EXPECT_LE(lastDistance, 1);
    EXPECT_NEAR(CameraPosition(cam).z, 3 - 10, 0.5f);
    // The moment the hold should end: the switch happened in the frame just stepped, and
    // AtEventDelay is 1 s.
    const float releaseTime = engine::Time::GameTime() + 1;

    // The hold: the camera stays put for AtEventDelay.
    const Vector3 held = CameraPosition(cam);
    h.StepSeconds(0.9f);
    EXPECT_EQ(CameraPosition(cam), held);
    h.StepSeconds(0.2f);
    EXPECT_LT(CameraPosition(cam).x, held.x);  // on the way back, unclamped
    EXPECT_FALSE(cam->ListenToBounds());

    // Clamping comes back once the look has waited as long as it took; the leash starts five
    // times wider and tightens at 3 units per second.
    while (!cam->ListenToBounds()) h.Step();
    EXPECT_NEAR(engine::Time::GameTime(), releaseTime + (releaseTime - pressTime), 0.05f);
    // The tolerance covers one frame of tightening, 3 x 0.02 = 0.06, because the loop notices the
    // change after the frame has run.
    EXPECT_NEAR(cam->SquareBoundsSize, 10, 0.11f);
    h.StepSeconds(1);
    EXPECT_NEAR(cam->SquareBoundsSize, 7, 0.11f);
    h.StepSeconds(3);
    EXPECT_EQ(cam->SquareBoundsSize, 2);
    EXPECT_EQ(door->switches.size(), 1u);
    h.Step(120);
    EXPECT_NEAR(CameraPosition(cam).x, 50, 1e-3f);
}

// The door is about 0.71 away in x and y, inside the 1 unit that counts as arrived, so there is no
// glide and the switch happens during the press.
TEST_F(CameraFollowTest, ALookAtAnObjectWithinReachSwitchesAtOnceAndStillHolds) {
    MakeMap(200, 100);
    auto* cam = MakeCamera();
    PlaceTarget({50, 50, 0});
    h.Step(120);
    RecordingDoor* door = nullptr;
    TestLever* lever = MakeLever("Lever", {50.5f, 50.5f, 0}, &door);
    // Starts on, so the press turns it off and the door must receive false; a camera or lever that
    // passed a fixed true would fail here.
    lever->isActive = true;
    lever->ButtonPressed();
    EXPECT_EQ(door->switches, std::vector<bool>{false});  // inside the press
    // Moved away during the hold, so that a follow that had not been stopped would show as a shift
    // in x.
    PlaceTarget({55, 50, 0});
    h.StepSeconds(0.9f);
    EXPECT_NEAR(CameraPosition(cam).x, 50, 1e-3f);
    h.StepSeconds(2);
    EXPECT_GT(CameraPosition(cam).x, 51);
}

// While a position shake runs, the hand-over switches the door inside the press and starts no
// look, so bounds stay in force and the camera is still on its target afterwards.
TEST_F(CameraFollowTest, ALeverPressedDuringAPositionShakeStillSwitchesItsDoor) {
    MakeMap(200, 100);
    auto* cam = MakeCamera([](CameraFollowSquare& c) { c.NpcHitShakeDuration = 0.2f; });
    PlaceTarget({50, 50, 0});
    h.Step(120);
    RecordingDoor* door = nullptr;
    TestLever* lever = MakeLever("Lever", {70, 50, 0}, &door);

    cam->ShakeOnNpcHit();
    lever->ButtonPressed();
    EXPECT_EQ(door->switches, std::vector<bool>{true});
    h.StepSeconds(5);
    EXPECT_EQ(door->switches.size(), 1u);
    EXPECT_EQ(lever->switchCalls, 1);
    EXPECT_TRUE(cam->ListenToBounds());
    EXPECT_NEAR(CameraPosition(cam).x, 50, 1e-3f);  // no glide happened
}

// The second lever is switched inside its press and does not redirect the glide. EventTrigger
// reports the latest hand-over, though, while the look goes on to switch the first lever, so the
// two must be stored apart.
TEST_F(CameraFollowTest, ASecondHandOverDuringALookSwitchesAtOnceAndTheLookKeepsItsLever) {
    MakeMap(200, 100);
    auto* cam = MakeCamera();
    PlaceTarget({50, 50, 0});
    h.Step(120);
    RecordingDoor* firstDoor = nullptr;
    RecordingDoor* secondDoor = nullptr;
    TestLever* first = MakeLever("First", {70, 50, 0}, &firstDoor);
    TestLever* second = MakeLever("Second", {30, 50, 0}, &secondDoor);

    first->ButtonPressed();
    h.Step(5);
    second->ButtonPressed();
    EXPECT_EQ(secondDoor->switches, std::vector<bool>{true});
    EXPECT_TRUE(firstDoor->switches.empty());
    h.StepSeconds(8);
    EXPECT_EQ(firstDoor->switches, std::vector<bool>{true});
    EXPECT_EQ(secondDoor->switches.size(), 1u);
    EXPECT_EQ(first->switchCalls, 1);
    EXPECT_EQ(second->switchCalls, 1);
    EXPECT_EQ(cam->EventTrigger(), second);
}

TEST_F(CameraFollowTest, APositionShakeEndingDuringALookDoesNotResumeTheFollow) {
    MakeMap(200, 100);
    auto* cam = MakeCamera();
    PlaceTarget({50, 50, 0});
    h.Step(120);
    RecordingDoor* door = nullptr;
    TestLever* lever = MakeLever("Lever", {80, 50, 0}, &door);
    lever->ButtonPressed();
    h.Step(3);
    // The call's own round leaves 0.03 s of the 0.05 s, and the four physics steps below use that
    // up.
    cam->ShakeCamera(0.3f, 0.05f, false, 0, false);
    h.StepPhysics(4);  // the shake is over
    // The look must still be on its way here, otherwise the loop below would check nothing.
    ASSERT_TRUE(door->switches.empty());
    float lastDistance = 1e9f;
    int frames = 0;
    while (door->switches.empty() && frames < 600) {
        h.Step();
        ++frames;
        // Counted as 0 once the camera is past the door's x, so overshooting is not taken for
        // being pulled back.
        const float d = CameraPosition(cam).x < 80 ? 80 - CameraPosition(cam).x : 0;
        EXPECT_LE(d, lastDistance);
        lastDistance = d;
    }
    EXPECT_EQ(door->switches, std::vector<bool>{true});
}

// A lever with nothing to look at is logged and dropped without a Switch call and without stopping
// the follow. If the object vanishes after the glide has begun, the lever is still switched once,
// so its state change is not lost.
TEST_F(CameraFollowTest, AHandOverWithoutADrivenObjectIsIgnored) {
    MakeMap(200, 100);
    auto* cam = MakeCamera();
    PlaceTarget({50, 50, 0});
    h.Step(120);
    auto* lever = h.Create("Loose Lever")->AddComponent<TestLever>();
    lever->ButtonPressed();
    EXPECT_TRUE(
        h.Log().Contains("CameraFollowSquare: Loose Lever drives no object; its hand-over is "
                         "ignored"));
    EXPECT_EQ(lever->switchCalls, 0);
    EXPECT_TRUE(cam->ListenToBounds());
    PlaceTarget({52, 50, 0});
    h.StepSeconds(3);
    EXPECT_NEAR(CameraPosition(cam).x, 52, 1e-3f);

    // A door destroyed during the glide: the lever is still switched once.
    RecordingDoor* door = nullptr;
    TestLever* far = MakeLever("Far Lever", {90, 50, 0}, &door);
    far->ButtonPressed();
    h.Step(3);
    engine::Destroy(door->GetGameObject());
    h.Step(3);
    EXPECT_EQ(far->switchCalls, 1);
    EXPECT_TRUE(h.Log().Contains(
        "CameraFollowSquare: the looked-at object is gone; the lever is switched from here"));
}

// ---------------------------------------------------------------------------------------------
// Size changes

TEST_F(CameraFollowTest, SizeSetterChangesTheSizeFromFiveWithAspectCorrection) {
    MakeMap(200, 100);
    auto* cam = MakeCamera([](CameraFollowSquare& c) {
        // AspectUpdateNeeded keeps the speed zoom from overwriting the sizes set here. The
        // component is fetched with GetComponent because this runs before the camera wakes.
        c.AspectUpdateNeeded = true;
        c.GetComponent<engine::Camera>()->SetOrthographicSize(9);
    });
    EXPECT_EQ(Size(cam), 5);  // the wake-up's SizeSetter(0, 5)
    PlaceTarget({50, 50, 0});
    h.Step();

    cam->Camera->SetOrthographicSize(9);
    cam->SetToSizeInTime(1, 7);
    // It always starts from 5; its first step runs inside the call.
    EXPECT_FLOAT_EQ(Size(cam), 5 + 2 * 0.02f);
    h.StepSeconds(0.5f);
    EXPECT_NEAR(Size(cam), 6, 0.1f);
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Size(cam), 7);

    // 4:3 sees at least the 16:9 width.
    h.GetEngine().SetScreenSize(1024, 768);
    // With a time of 0 the size stays at the corrected starting value, 5 x (16/9) / (4/3) = 6.67,
    // and the 12 is not reached. At 4:3 that shows a half width of 8.89, the same as size 5 at
    // 16:9.
    cam->SetToSizeInTime(0, 12);
    EXPECT_FLOAT_EQ(Size(cam), kAspect / (4.0f / 3.0f) * 5);
    h.Step(10);
    EXPECT_FLOAT_EQ(Size(cam), kAspect / (4.0f / 3.0f) * 5);
}

TEST_F(CameraFollowTest, TheAnimationHelperStartsASizeChangeOnTheCamera) {
    MakeMap(200, 100);
    auto* cam = MakeCamera([](CameraFollowSquare& c) { c.AspectUpdateNeeded = true; });
    GameObject* animated = h.Create("Cutscene");
    auto* helper = animated->AddComponent<game::CameraAnimationHelper>();
    helper->Time = 0.5f;
    helper->Value = 8;
    PlaceTarget({50, 50, 0});
    h.Step();
    animated->SendMessage("Event");
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Size(cam), 8);
    // The change runs on the camera: switching the animated object off does not stop it.
    helper->Value = 6;
    animated->SendMessage("Event");
    // Switched off right after the message, while the 0.5 s change has barely begun.
    animated->SetActive(false);
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Size(cam), 6);

    engine::Destroy(cam->GetGameObject());
    h.Step();
    // Switched on again first, so that the message finds an active object and the logged line
    // comes from the missing camera.
    animated->SetActive(true);
    animated->SendMessage("Event");
    EXPECT_TRUE(h.Log().Contains("CameraAnimationHelper: there is no level camera to resize"));
}

// A narrower screen gets a size that keeps the 16:9 width: 1024 x 768 gives 6.67 and 1080 x 1920
// gives 15.8. The wider 2560 x 1080 keeps 5 and simply sees more at the sides.
TEST(AspectRatioFitterTest, EnlargesTheSizeOnlyForScreensNarrowerThanSixteenByNine) {
    engine::testing::Harness h;
    struct {
        int width, height;
        float expected;
    } cases[] = {{1920, 1080, 5},
                 {2560, 1080, 5},
                 {1024, 768, kAspect / (4.0f / 3.0f) * 5},
                 {1080, 1920, kAspect / (1080.0f / 1920.0f) * 5}};
    for (auto c : cases) {
        SCOPED_TRACE(c.width);
        h.GetEngine().SetScreenSize(c.width, c.height);
        EXPECT_FLOAT_EQ(game::AspectRatioFitter::GetSizeToFit(5), c.expected);
        EXPECT_FLOAT_EQ(game::AspectRatioFitter::CurrentAspect(),
                        static_cast<float>(c.width) / static_cast<float>(c.height));
    }
}

// ---------------------------------------------------------------------------------------------
// Area look

TEST_F(CameraFollowTest, AnAreaLookHoldsTheCameraUntilItIsStopped) {
    MakeMap(200, 100);
    auto* cam = MakeCamera();
    PlaceTarget({50, 50, 0});
    h.Step(120);
    EXPECT_FLOAT_EQ(cam->GetSizeOfCameraToFitBounds(10, 30), 10 / kAspect);
    cam->LookAtArea({10, 20}, {30, 40});
    h.Step(30);
    EXPECT_EQ(CameraPosition(cam), Vector3(20, 30, -10));
    EXPECT_FLOAT_EQ(Size(cam), 10 / kAspect);
    EXPECT_EQ(cam->BoundsMin(), Vector2(20 - 10, 30 - 10 / kAspect));
    EXPECT_EQ(cam->BoundsMax(), Vector2(20 + 10, 30 + 10 / kAspect));
    cam->StopAreaFollow();
    EXPECT_EQ(Size(cam), 8);
    h.Step(200);
    EXPECT_NEAR(CameraPosition(cam).x, 50, 1e-3f);
}

// ---------------------------------------------------------------------------------------------
// Camera trigger

TEST_F(CameraFollowTest, ACameraTriggerSizesItsBoxAndClearsTheInfluenceOnLeaving) {
    MakeMap(200, 100);
    auto* cam = MakeCamera();
    GameObject* zone = h.Create("Camera Zone");
    zone->SetTag("Interactable Objects");
    auto* box = zone->AddComponent<engine::BoxCollider2D>();
    auto* trigger = zone->AddComponent<game::CameraTrigger>();
    trigger->TiggerSize = 6;
    trigger->CameraSizeInfluence = 0.5f;
    h.Step();
    // TiggerSize sets the width of the box; its height is 2.
    EXPECT_EQ(box->Size(), Vector2(6, 2));

    // Without a hero there is no distance to take.
    trigger->Active();
    h.Step();
    EXPECT_EQ(cam->AdditionalSizeInfluence, 0);
    EXPECT_EQ(h.Log().Count("CameraTrigger: there is no hero in the scene"), 1);
    // Set by hand, so that the 0 below is the work of Inactive and not left over from before.
    cam->AdditionalSizeInfluence = 3;
    trigger->Inactive();
    EXPECT_EQ(cam->AdditionalSizeInfluence, 0);
}

// The influence is CameraSizeInfluence x MaxCameraSize / distance, with distances below 1 counted
// as 1. So 0.5 x 8 / 1 = 4 at the centre and at 0.5 away, where an undamped division would give 8.
// At {104, 53} the distance is 5 and the influence 0.8.
TEST_F(CameraFollowTest, ACameraTriggerWidensTheViewMostNearItsCentre) {
    MakeMap(200, 100);
    game::FSMCharacterControl* hero = MakeHero({100, 50, 0});
    auto* cam = MakeCamera();
    // Replaces the fixture's target, so that the camera follows the same hero whose distance the
    // trigger measures.
    cam->PlayerTransform = hero->GetTransform();
    GameObject* zone = h.Create("Camera Zone");
    zone->GetTransform()->SetPosition({100, 50, 0});
    zone->AddComponent<engine::BoxCollider2D>();
    auto* trigger = zone->AddComponent<game::CameraTrigger>();
    trigger->CameraSizeInfluence = 0.5f;
    h.Step();
    trigger->Active();
    struct {
        Vector3 hero;
        float influence;
    } cases[] = {{{100, 50, 0}, 4},  // at the centre the distance counts as 1
                 {{100.5f, 50, 0}, 4},
                 {{104, 53, 0}, 0.8f},  // 0.5 x 8 / 5
                 {{100, 50, 9}, 4}};    // in x and y only
    for (auto c : cases) {
        hero->GetTransform()->SetPosition(c.hero);
        h.Step();
        EXPECT_FLOAT_EQ(cam->AdditionalSizeInfluence, c.influence);
    }
    // Added to the speed zoom and limited by MaxCameraSize: 4 alone stays at 5.
    hero->GetTransform()->SetPosition({100, 50, 0});
    trigger->CameraSizeInfluence = 0.8f;  // 6.4
    h.StepSeconds(4);
    EXPECT_NEAR(Size(cam), 6.4f, 1e-3f);
    // The speed 6 adds 6 / 1.5 = 4 to the 6.4, and the sum of 10.4 is cut to MaxCameraSize.
    hero->Velocity = {6, 0, 0};  // + 4
    h.StepSeconds(4);
    EXPECT_NEAR(Size(cam), 8, 1e-3f);
    trigger->Inactive();
    h.Step();
    EXPECT_EQ(cam->AdditionalSizeInfluence, 0);
}

}  // namespace
