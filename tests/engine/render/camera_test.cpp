/*
 * Checks how a camera maps between screen pixels and world points, and which camera counts as the
 * main one. The mapping is tested mostly by going there and back, with a few fixed points worked
 * out by hand so that two matching mistakes cannot cancel out. Screen points carry the distance in
 * front of the camera in z, which is what lets a pixel turn back into one world point. Each test
 * builds a harness and sets the screen size before it makes a camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

// Camera::Main finds a camera by its tag, so the tag defaults to "MainCamera"; pass another to
// make a camera it must ignore.
Camera* MakeCamera(Vector3 position, float zDegrees, float size, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag(tag);
    go->GetTransform()->SetPosition(position);
    go->GetTransform()->SetEulerAngles({0, 0, zDegrees});
    auto* cam = go->AddComponent<Camera>();
    cam->SetOrthographicSize(size);
    return cam;
}

void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct RoundTripCase {
    float size;
    int width, height;
    float rotation;
};

TEST(Camera, ScreenAndWorldRoundTripAtSeveralSizes) {
    const RoundTripCase cases[] = {{2.5f, 640, 480, 0},
                                   {5, 1920, 1080, 0},
                                   {12, 1080, 1920, 0},
                                   {5, 1280, 720, 30},
                                   {7.5f, 800, 600, -90}};
    for (const auto& c : cases) {
        testing::Harness h;
        h.GetEngine().SetScreenSize(c.width, c.height);
        Camera* cam = MakeCamera({3, -2, -10}, c.rotation, c.size);
        const std::string what = "size " + std::to_string(c.size) + " at " +
                                 std::to_string(c.width) + "x" + std::to_string(c.height) +
                                 ", rotated " + std::to_string(c.rotation);
        // The last point lies off the z = 0 plane: seen from z = -10 its depth is 12, so the way
        // back must use the depth and not assume a plane.
        for (Vector3 p :
             {Vector3(3, -2, 0), Vector3(0, 0, 0), Vector3(-4.5f, 6.25f, 0), Vector3(10, 1, 2)}) {
            Vector3 s = cam->WorldToScreenPoint(p);
            ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f, what);
        }
        // These results are in pixels, not world units, hence the looser tolerance.
        for (Vector3 s : {Vector3(0, 0, 10), Vector3(c.width * 0.25f, c.height * 0.9f, 10),
                          Vector3(static_cast<float>(c.width), static_cast<float>(c.height), 4)}) {
            ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(s)), s, 1e-2f, what);
        }
        // The centre of the screen is the camera; a non-rotated view spans size × aspect across.
        ExpectNear(cam->WorldToScreenPoint({3, -2, 0}), {c.width / 2.0f, c.height / 2.0f, 10},
                   1e-3f, what);
        // With a turned camera the corner would swing round the centre, so this formula holds only
        // at zero rotation. For size 2.5 at 640x480 the aspect is 1.333, and the lower-left corner
        // is (3 - 3.333, -2 - 2.5) = (-0.333, -4.5).
        if (c.rotation == 0) {
            float aspect = static_cast<float>(c.width) / c.height;
            ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}), {3 - c.size * aspect, -2 - c.size, 0},
                       1e-3f, what);
        }
    }
}

TEST(Camera, ViewportRectAndPerspective) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(800, 400);
    Camera* cam = MakeCamera({0, 0, -10}, 0, 5);
    cam->SetRect({0.5f, 0, 0.5f, 1});  // the right half of the screen
    // Half of 800 pixels by the full 400 is a square view, so the aspect is 1. Its centre is then
    // at x = 400 + 200 = 600, and its left edge at pixel 400 is world x = -5.
    EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {600, 200, 10}, 1e-3f, "viewport centre");
    ExpectNear(cam->ScreenToWorldPoint({400, 0, 10}), {-5, -5, 0}, 1e-3f, "viewport corner");

    cam->SetRect({0, 0, 1, 1});
    cam->SetOrthographic(false);
    cam->SetFieldOfView(90);
    for (Vector3 p : {Vector3(1, 2, 0), Vector3(-3, 0.5f, 5)}) {
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(p)), p, 1e-3f, "perspective");
    }
    // At 10 in front a 90° view is 20 high.
    ExpectNear(cam->ScreenToWorldPoint({400, 400, 10}), {0, 10, 0}, 1e-3f, "perspective top");
}

TEST(Camera, RayThroughScreenPointAndMainCamera) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(640, 480);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* other = MakeCamera({0, 0, -10}, 0, 5, "Untagged");
    Camera* cam = MakeCamera({1, 1, -10}, 0, 5);
    EXPECT_EQ(Camera::Main(), cam);
    Ray r = cam->ScreenPointToRay({320, 240, 0});
    ExpectNear(r.direction, {0, 0, 1}, 1e-5f, "ortho ray direction");
    // The ray starts on the near plane, so from z = -10 it has 10 minus the near distance left to
    // reach z = 0.
    ExpectNear(r.GetPoint(10 - cam->NearClipPlane()), {1, 1, 0}, 1e-4f,
               "ortho ray reaches the plane");
    cam->SetEnabled(false);
    // The camera that remains enabled is still tagged "Untagged", so there is no main camera until
    // its tag changes.
    EXPECT_EQ(Camera::Main(), nullptr);
    other->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), other);
}

}  // namespace
}  // namespace engine
