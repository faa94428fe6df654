#include "engine/physics/shape_overlap.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

using engine::physics_internal::ShapesOverlap;
using engine::physics_internal::ShapesOverlapExactly;
using engine::physics_internal::SimpleBox;
using engine::physics_internal::SimpleOf;

b2PolygonShape Box(float hw, float hh, b2Vec2 centre = {0, 0}, float angle = 0) {
    b2PolygonShape s;
    s.SetAsBox(hw, hh, centre, angle);
    return s;
}

b2CircleShape Circle(float r, b2Vec2 centre = {0, 0}) {
    b2CircleShape s;
    s.m_radius = r;
    s.m_p = centre;
    return s;
}

b2Transform At(float x, float y, float angle = 0) {
    return b2Transform({x, y}, b2Rot(angle));
}

// Gaps between the pieces' facing sides, from overlapping to apart, with those about the
// touching tolerance and the point where plain arithmetic hands over.
const std::vector<float> kGaps = {-0.5f, -2e-3f, -1e-3f, -1e-4f, 0,    5e-6f, 1e-5f,
                                  2e-5f, 1e-4f,  1e-3f,  2e-3f,  0.5f, 3};

TEST(ShapeOverlapTest, TouchingCountsAndApartDoesNot) {
    const b2PolygonShape a = Box(1, 1);
    const b2PolygonShape b = Box(0.5f, 0.5f);
    const b2CircleShape c = Circle(0.5f);
    struct Case {
        const b2Shape* other;
        float x, y;
        bool overlap;
    } cases[] = {
        {&b, 1.5f, 0, true},        // sides touching
        {&b, 1.5f, 1.5f, true},     // corners touching
        {&b, 1.501f, 0, false},     // a thousandth apart
        {&b, 0.2f, 0.1f, true},     // inside
        {&c, 1.5f, 0, true},        // the circle touching a side
        {&c, 1.36f, 1.36f, false},  // off the corner: 0.509 from it
        {&c, 1.35f, 1.35f, true},   // over the corner: 0.495 from it
        {&c, 0, 0, true},           // its centre inside
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ShapesOverlap(&a, 0, At(0, 0), k.other, 0, At(k.x, k.y)), k.overlap)
            << k.x << ", " << k.y;
        EXPECT_EQ(ShapesOverlap(k.other, 0, At(k.x, k.y), &a, 0, At(0, 0)), k.overlap);
    }
}

// The plain arithmetic answers as the distance routine does, for boxes and circles placed at
// every gap along both axes and diagonally, far from the origin as in a long level, and for
// turned boxes (which take the routine).
TEST(ShapeOverlapTest, AgreesWithTheDistanceRoutine) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> size(0.05f, 3.0f);
    std::uniform_real_distribution<float> place(-300.0f, 300.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        const float ax = place(random), ay = place(random) / 10;
        const float aw = size(random), ah = size(random), ar = size(random);
        const float bw = size(random), bh = size(random), br = size(random);
        const b2Vec2 offset{unit(random) - 0.5f, unit(random) - 0.5f};
        const b2PolygonShape boxA = Box(aw, ah, offset);
        const b2PolygonShape boxB = Box(bw, bh);
        const b2PolygonShape turned = Box(bw, bh, {0, 0}, unit(random) * 3);
        const b2CircleShape circleA = Circle(ar, offset);
        const b2CircleShape circleB = Circle(br);
        struct Pair {
            const b2Shape* a;
            float reachA;  // from a's origin to its side along the axis
            const b2Shape* b;
            float reachB;
        };
        const Pair pairs[] = {{&boxA, aw, &boxB, bw},    {&boxA, aw, &circleB, br},
                              {&circleA, ar, &boxB, bw}, {&circleA, ar, &circleB, br},
                              {&boxA, aw, &turned, bw},  {&circleA, ar, &turned, bw}};
        for (const Pair& p : pairs) {
            for (float gap : kGaps) {
                for (int dir = 0; dir < 3; ++dir) {
                    const float along = offset.x + p.reachA + p.reachB + gap;
                    float dx = along, dy = unit(random) * 0.2f;
                    if (dir == 1) dx = -along + 2 * offset.x, dy = -dy;
                    if (dir == 2) dx = along, dy = offset.y + p.reachA + p.reachB + gap;
                    const b2Transform xa = At(ax, ay);
                    const b2Transform xb = At(ax + dx, ay + dy);
                    ASSERT_EQ(ShapesOverlap(p.a, 0, xa, p.b, 0, xb),
                              ShapesOverlapExactly(p.a, 0, xa, p.b, 0, xb))
                        << "round " << round << " gap " << gap << " direction " << dir;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 400 * 6 * 13 * 3);
}

b2PolygonShape Polygon(std::initializer_list<b2Vec2> points) {
    std::vector<b2Vec2> v(points);
    b2PolygonShape s;
    s.Set(v.data(), static_cast<int32>(v.size()));
    return s;
}

// Turned and other convex pieces (the separating-axis test) against each other and circles:
// a piece is slid along a random direction through the other, from overlapping deeply to well
// apart, with many steps about touching, each answer compared with the distance routine's.
TEST(ShapeOverlapTest, TurnedPolygonsAgreeWithTheDistanceRoutine) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const b2PolygonShape box = Box(0.6f, 1.1f, {0.2f, -0.1f});
    const b2PolygonShape thin = Box(0.05f, 0.8f);
    const b2PolygonShape triangle = Polygon({{-0.5f, -0.4f}, {0.7f, -0.3f}, {0.1f, 0.9f}});
    const b2PolygonShape hexagon = Polygon(
        {{1, 0}, {0.5f, 0.85f}, {-0.5f, 0.85f}, {-1, 0}, {-0.5f, -0.85f}, {0.5f, -0.85f}});
    const b2CircleShape circle = Circle(0.45f, {0.1f, 0.05f});
    const b2Shape* shapes[] = {&box, &thin, &triangle, &hexagon, &circle};
    int compared = 0, touching = 0;
    for (int round = 0; round < 300; ++round) {
        for (const b2Shape* a : shapes) {
            for (const b2Shape* b : shapes) {
                const float angleA = round % 4 == 0 ? 0.0f : unit(random) * 6.3f;
                const float angleB = round % 3 == 0 ? 0.0f : unit(random) * 6.3f;
                const b2Vec2 origin{unit(random) * 400 - 200, unit(random) * 40};
                const float heading = unit(random) * 6.3f;
                const b2Vec2 dir{std::cos(heading), std::sin(heading)};
                const b2Transform xa(origin, b2Rot(angleA));
                // Find roughly where they part along the direction, then step across it.
                float lo = 0, hi = 4;
                for (int k = 0; k < 30; ++k) {
                    const float mid = (lo + hi) / 2;
                    const b2Transform xb(origin + mid * dir, b2Rot(angleB));
                    (ShapesOverlapExactly(a, 0, xa, b, 0, xb) ? lo : hi) = mid;
                }
                for (float d : {-1.0f, -2e-3f, -1e-3f, -2e-4f, -1e-5f, 0.0f, 5e-6f, 1e-5f, 2e-5f,
                                1e-4f, 1e-3f, 2e-3f, 0.5f}) {
                    const b2Transform xb(origin + (lo + d) * dir, b2Rot(angleB));
                    const bool exact = ShapesOverlapExactly(a, 0, xa, b, 0, xb);
                    ASSERT_EQ(ShapesOverlap(a, 0, xa, b, 0, xb), exact)
                        << "round " << round << " step " << d;
                    ASSERT_EQ(ShapesOverlap(b, 0, xb, a, 0, xa), exact);
                    touching += std::fabs(d) <= 1e-5f ? 1 : 0;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 300 * 25 * 13);
    EXPECT_GT(touching, 0);
}

// The box made from a rectangle's or a circle's simple form is, to the bit, the one Box2D
// computes; other pieces are left to Box2D.
TEST(ShapeOverlapTest, SimpleBoxesAreTheBoxesBox2DComputes) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const b2PolygonShape box = Box(0.6f, 1.1f, {0.2f, -0.1f});
    const b2PolygonShape thin = Box(0.05f, 0.8f, {-3.3f, 0.7f});
    const b2PolygonShape turned = Box(0.5f, 0.2f, {0, 0}, 0.4f);
    const b2CircleShape circle = Circle(0.45f, {0.1f, 0.05f});
    const b2Shape* shapes[] = {&box, &thin, &turned, &circle};
    int simple = 0, left = 0;
    for (int round = 0; round < 200; ++round) {
        for (const b2Shape* s : shapes) {
            const float angle = round % 2 == 0 ? 0.0f : unit(random) * 6.3f;
            const b2Transform xf({unit(random) * 4000 - 2000, unit(random) * 90 - 10},
                                 b2Rot(angle));
            b2AABB expected, got;
            s->ComputeAABB(&expected, xf, 0);
            if (!SimpleBox(SimpleOf(s, xf), s, got)) {
                ++left;
                continue;
            }
            ++simple;
            ASSERT_EQ(got.lowerBound.x, expected.lowerBound.x) << round;
            ASSERT_EQ(got.lowerBound.y, expected.lowerBound.y) << round;
            ASSERT_EQ(got.upperBound.x, expected.upperBound.x) << round;
            ASSERT_EQ(got.upperBound.y, expected.upperBound.y) << round;
        }
    }
    // Upright rectangles and every circle are simple; turned polygons are not.
    EXPECT_EQ(simple, 2 * 100 + 200);
    EXPECT_EQ(left, 2 * 100 + 200);
}

}  // namespace
