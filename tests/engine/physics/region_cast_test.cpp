// The rays of a gathered region test their pieces with a shortcut of their own: they must answer
// exactly as the world's ray cast through Box2D does, bit for bit, on every kind of piece and
// for rays that touch, graze or start on a face.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/circle_collider_2d.hpp"
#include "engine/physics/physics_world_2d.hpp"
#include "physics_test_helpers.hpp"

namespace {

using engine::PhysicsWorld2D;
using engine::RaycastHit2D;
using engine::testing::Harness;
using namespace physics_test;

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

struct Ray {
    Vector2 origin;
    Vector2 direction;
    float length;
};

std::string Describe(const Ray& r) {
    return "ray from (" + std::to_string(r.origin.x) + ", " + std::to_string(r.origin.y) +
           ") along (" + std::to_string(r.direction.x) + ", " + std::to_string(r.direction.y) +
           ") over " + std::to_string(r.length);
}

class RegionCastTest : public ::testing::Test {
  protected:
    Harness h;

    // The region's answer and the world's, which must agree in everything.
    void ExpectSame(const Ray& r) {
        PhysicsWorld2D& world = PhysicsWorld2D::Get();
        PhysicsWorld2D::RayRequest ray;
        ray.origin = r.origin;
        ray.direction = r.direction;
        ray.length = r.length;
        ray.triggers = false;
        ray.startInside = false;
        PhysicsWorld2D::RegionCandidates region;
        const float reach = r.length + 1;
        world.GatherRegion(r.origin - Vector2(reach, reach), r.origin + Vector2(reach, reach), ray,
                           region);
        RaycastHit2D fast, general;
        const bool fastHit = world.CastClosestIn(region, ray, fast);
        const bool generalHit = world.CastClosest(ray, general);
        SCOPED_TRACE(Describe(r));
        ASSERT_EQ(fastHit, generalHit);
        if (!fastHit) return;
        ++hits_;
        EXPECT_EQ(fast.collider.Get(), general.collider.Get());
        EXPECT_EQ(Bits(fast.distance), Bits(general.distance));
        EXPECT_EQ(Bits(fast.fraction), Bits(general.fraction));
        EXPECT_EQ(Bits(fast.point.x), Bits(general.point.x));
        EXPECT_EQ(Bits(fast.point.y), Bits(general.point.y));
        EXPECT_EQ(Bits(fast.normal.x), Bits(general.normal.x));
        EXPECT_EQ(Bits(fast.normal.y), Bits(general.normal.y));
    }

    int hits_ = 0;
};

TEST_F(RegionCastTest, RaysAnswerAsTheWorldDoesOnPlacedPieces) {
    // Apart from each other (two pieces hit at the same distance may come in either order):
    // boxes far from the origin (coarse floats), small and thin ones, turned ones, and a circle.
    MakeBox(h, "Floor", {123.37f, -2.5f}, {9.6f, 1.0f});
    MakeBox(h, "Thin", {130.125f, 1.75f}, {0.02f, 2.5f});
    MakeBox(h, "Small", {118.4f, 2.2f}, {0.33f, 0.41f});
    GameObject* turned = MakeBox(h, "Turned", {125.0f, 3.0f}, {1.5f, 0.75f});
    turned->GetTransform()->SetEulerAngles({0, 0, 30});
    GameObject* square = MakeBox(h, "Quarter", {121.0f, 5.5f}, {1.0f, 1.0f});
    square->GetTransform()->SetEulerAngles({0, 0, 90});
    GameObject* mirrored = MakeBox(h, "Mirrored", {127.5f, 6.0f}, {0.8f, 1.2f});
    mirrored->GetTransform()->SetLocalScale({-1, 1, 1});
    GameObject* round = h.Create("Round");
    round->GetTransform()->SetPosition({116.0f, 6.0f, 0});
    round->AddComponent<engine::CircleCollider2D>()->SetRadius(0.6f);
    h.StepPhysics(1);

    std::vector<Ray> rays;
    const Vector2 directions[] = {{1, 0}, {-1, 0}, {0, 1},     {0, -1},
                                  {1, 1}, {-1, 2}, {0.3f, -1}, {-1, -0.001f}};
    for (float x = 114.0f; x <= 132.0f; x += 0.37f) {
        for (float y = -3.5f; y <= 8.0f; y += 0.29f) {
            for (Vector2 d : directions) rays.push_back({{x, y}, d, 2.3f});
        }
    }
    // Touching and grazing: along the floor's top and its side, ending exactly on a face,
    // starting exactly on one, and just short of or past a corner.
    const float top = -2.0f, left = 123.37f - 4.8f;
    rays.push_back({{110.0f, top}, {1, 0}, 20});                 // along the top face
    rays.push_back({{110.0f, top - 1e-6f}, {1, 0}, 20});         // just under it
    rays.push_back({{left, 1.0f}, {0, -1}, 3.0f});               // down the left face
    rays.push_back({{left - 1e-5f, 1.0f}, {0, -1}, 3.0f});       // just outside it
    rays.push_back({{120.0f, 1.0f}, {0, -1}, 3.0f});             // ends exactly on the top
    rays.push_back({{120.0f, 1.0f}, {0, -1}, 2.999999f});        // a hair short of it
    rays.push_back({{120.0f, top}, {0, -1}, 1.0f});              // starts on the top, going in
    rays.push_back({{120.0f, top}, {0, 1}, 1.0f});               // starts on the top, going out
    rays.push_back({{left - 1, top + 1}, {1, -1}, 3.0f});        // through the corner
    rays.push_back({{left - 1, top + 1.0001f}, {1, -1}, 3.0f});  // past it
    rays.push_back({{130.125f - 0.01f, -1.0f}, {0, 1}, 10});     // up the thin box's face
    for (const Ray& r : rays) ExpectSame(r);
    // The table must have tried the shortcut on many hits, not only misses.
    EXPECT_GT(hits_, 1000);
}

}  // namespace
