/*
 * Drives a CameraFollow with a target whose velocity the test dictates, then compares the camera's
 * position, size and internal factors with worked-out values. The fixture fills a map, places
 * target and camera at the same x and y, and wakes the camera last. Tests set a velocity, let
 * simulated time pass and read the result, with a tolerance where the camera eases towards its
 * goal and exactly where it is held or clamped. The final test uses its own harness with a
 * deliberately wrong setup.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/core/text_format.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/legacy/camera_follow.hpp"

namespace {

using engine::Vector3;
using game::CameraFollow;

// %DATA% is replaced in SetUp by 4000 tile ids. Since firstgid is 1, the id 1 marks a filled cell.
constexpr const char* kMap = R"({"type": "map", "orientation": "orthogonal", "width": 100,
  "height": 40, "tilewidth": 32, "tileheight": 32, "layers": [{"type": "tilelayer",
  "name": "Ground", "width": 100, "height": 40, "x": 0, "y": 0, "data": [%DATA%]}],
  "tilesets": [{"firstgid": 1, "name": "placeholder"}]})";

// A map 100 x 40 cells of 1 unit, a target with a controller whose velocity the test sets, and
// the camera (offset (-2, -1, 10), sizes 5 to 8) on a 1920 x 1080 screen.
class EarlierCamera : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string data;
        // The first entry gets no comma, so the list reads "1,1,1" and stays valid JSON.
        for (int i = 0; i < 100 * 40; ++i) data += (i == 0 ? "" : ",") + std::string("1");
        std::string map = kMap;
        // 6 is the length of "%DATA%"; it must change along with the placeholder.
        map.replace(map.find("%DATA%"), 6, data);
        engine::GameObject* mapObject = h.Create("Map");
        auto* tilemap = mapObject->AddComponent<engine::Tilemap>();
        tilemap->SetCellSize({1, 1});
        ASSERT_TRUE(tilemap->LoadFromText(map));

        targetObject = h.Create("Hero");
        targetObject->GetTransform()->SetPosition({50, 20, 0});
        controller = targetObject->AddComponent<engine::CharacterController2D>();

        camera = h.Create("Main Camera");
        camera->SetActive(false);  // wakes once its fields are set
        camera->SetTag("MainCamera");
        camera->GetTransform()->SetPosition({50, 20, -10});
        auto* cam = camera->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(5);
        follow = camera->AddComponent<CameraFollow>();
        follow->Map = tilemap;
        follow->target = targetObject->GetTransform();
        // The offset is subtracted from the target: for (50, 20, 0) the goal is (52, 21, -10).
        // Motion to the left mirrors the x part, which gives 48.
        follow->cameraOffset = {-2, -1, 10};
        follow->MaxCameraSize = 8;
        camera->SetActive(true);
        h.Step();
    }
    Vector3 Camera() const { return camera->GetTransform()->Position(); }
    float Size() const { return camera->GetComponent<engine::Camera>()->OrthographicSize(); }
    // Setting the velocity does not move the target. It stays at x 50, which is why the goals
    // below are fixed numbers.
    void Move(Vector3 v) { controller->SetVelocity(v); }

    engine::testing::Harness h;
    engine::GameObject* targetObject = nullptr;
    engine::CharacterController2D* controller = nullptr;
    engine::GameObject* camera = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(EarlierCamera, BoundsComeFromTheMapAndTheWidestView) {
    // 8 * 1920 / 1080 is about 14.22, so x runs from 14.22 to 84.78. Starting with a float avoids
    // integer division, where 1920 / 1080 would be 1. The y bounds use the size 5 instead, giving
    // 5 to 34.
    const float halfWidth = 8.0f * 1920 / 1080;
    EXPECT_NEAR(follow->minCameraX, 0 + halfWidth, 0.001f);
    EXPECT_NEAR(follow->maxCameraX, 99 - halfWidth, 0.001f);
    EXPECT_NEAR(follow->minCameraY, 0 + 5, 0.001f);
    EXPECT_NEAR(follow->maxCameraY, 39 - 5, 0.001f);
    EXPECT_TRUE(h.Log().Contains("camera " + engine::ToText(follow->minCameraX)));
}

TEST_F(EarlierCamera, FollowsAheadOfTheMotionAndCentresAStandingTargetAfterASecond) {
    struct Case {
        Vector3 velocity;
        float goalX;  // the target is at x 50
    };
    // The second case starts where the first ended, so the camera has to cross from about 52 to 48
    // within its three seconds.
    for (Case c : {Case{{6, 0, 0}, 52}, Case{{-6, 0, 0}, 48}}) {
        Move(c.velocity);
        h.StepSeconds(3);
        EXPECT_NEAR(Camera().x, c.goalX, 0.05f);
        EXPECT_NEAR(Camera().y, 21, 0.05f);
        EXPECT_NEAR(Camera().z, -10, 0.001f);
    }
    // Standing: the camera holds for a second, then moves to the centred goal.
    Move({0, 0, 0});
    // The camera rests near 48 here. After 0.9 s it must not have moved at all; the next 3 s cover
    // the end of the wait and the way to 50.
    const float held = Camera().x;
    h.StepSeconds(0.9f);
    EXPECT_FLOAT_EQ(Camera().x, held);
    h.StepSeconds(3);
    EXPECT_NEAR(Camera().x, 50, 0.05f);
}

TEST_F(EarlierCamera, ZoomsWithSpeedBetweenFiveAndItsLargestSize) {
    struct Case {
        Vector3 velocity;
        float size;
    };
    // The size follows the speed, held between 5 and 8: 3 gives 5, 7 gives 7 and 30 gives 8. The
    // real size eases towards that factor, hence the eight seconds and the wider tolerance.
    for (Case c : {Case{{3, 0, 0}, 5}, Case{{7, 0, 0}, 7}, Case{{30, 0, 0}, 8}}) {
        Move(c.velocity);
        h.StepSeconds(8);
        EXPECT_NEAR(follow->velocityFactor, c.size, 0.001f);
        EXPECT_NEAR(Size(), c.size, 0.05f);
    }
}

TEST_F(EarlierCamera, LooksDownOnlyWhileFallingFasterThanOneUnitPerSecond) {
    Move({0, -30, 0});
    h.StepSeconds(3);
    EXPECT_NEAR(follow->YvelocityFactor, -10, 0.05f);
    // At -0.5 the fall is slower than the threshold, and the factor drops from about -10 to 0 in a
    // single frame, without easing.
    Move({0, -0.5f, 0});
    h.Step();
    EXPECT_FLOAT_EQ(follow->YvelocityFactor, 0);
    Move({0, 4, 0});
    h.Step();
    EXPECT_FLOAT_EQ(follow->YvelocityFactor, 0);
}

TEST_F(EarlierCamera, StaysInsideTheMap) {
    // The goal would be (100, 2), beyond the right bound of about 84.78 and below the lower bound
    // of 5, so both axes end exactly on their limits.
    targetObject->GetTransform()->SetPosition({98, 1, 0});
    Move({6, 0, 0});
    h.StepSeconds(3);
    EXPECT_FLOAT_EQ(Camera().x, follow->maxCameraX);
    EXPECT_FLOAT_EQ(Camera().y, follow->minCameraY);
}

TEST_F(EarlierCamera, APausedLookAheadWaitsASecondBeforeCentring) {
    Move({6, 0, 0});
    h.StepSeconds(2);
    const float x = Camera().x;
    // The target's velocity is still 6, so only the block can keep the camera still. It holds at
    // 0.9 s and has ended by 1.1 s.
    follow->BlockFollowingOnTime();
    h.StepSeconds(0.9f);
    EXPECT_FLOAT_EQ(Camera().x, x);
    EXPECT_TRUE(follow->isFollowBlocked);
    h.StepSeconds(0.2f);
    EXPECT_FALSE(follow->isFollowBlocked);
}

TEST(EarlierCameraGuards, AWrongSceneIsLoggedAndTheCameraStays) {
    engine::testing::Harness h;
    engine::GameObject* camera = h.Create("Main Camera");
    camera->SetActive(false);
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>()->SetOrthographic(false);
    engine::GameObject* target = h.Create("Target");
    auto* follow = camera->AddComponent<CameraFollow>();
    follow->target = target->GetTransform();
    follow->Map = h.Create("Map")->AddComponent<engine::Tilemap>();
    camera->SetActive(true);
    h.Step(3);
    EXPECT_TRUE(h.Log().Contains("Camera is not orthographic!"));
    EXPECT_TRUE(h.Log().Contains("Assign correct player"));
    // Three frames have run, so a count of 1 shows that the message is not repeated every frame.
    EXPECT_EQ(h.Log().Count("CameraFollow: Main Camera has no target with a controller; it does "
                            "not follow"),
              1);

    // A second camera component removes only itself.
    const engine::Handle<CameraFollow> second = camera->AddComponent<CameraFollow>();
    h.Step();
    EXPECT_FALSE(second);
    EXPECT_TRUE(camera->IsAlive());
    EXPECT_EQ(CameraFollow::Instance.Get(), follow);
}

}  // namespace
