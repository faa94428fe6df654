// Splitting outlines into convex pieces: the pieces cover the outline exactly, big convex
// outlines split in linear time, and concave ones past the limit are refused with a line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/geometry_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/physics/polygon_collider_2d.hpp"
#include "physics_test_helpers.hpp"

namespace {

using engine::ShapePiece2D;
using engine::Vector2;
namespace geometry2d = engine::geometry2d;

double AreaOf(const std::vector<ShapePiece2D>& pieces) {
    double sum = 0;
    for (const ShapePiece2D& p : pieces) {
        EXPECT_EQ(p.kind, ShapePiece2D::Kind::Polygon);
        EXPECT_GE(p.points.size(), 3u);
        EXPECT_LE(p.points.size(), static_cast<std::size_t>(geometry2d::kMaxPolygonVertices));
        EXPECT_GT(geometry2d::SignedArea(p.points), 0);
        sum += geometry2d::SignedArea(p.points);
    }
    return sum;
}

// A comb: `teeth` slots cut into the top of a bar, clockwise or not.
std::vector<Vector2> Comb(int teeth, bool clockwise) {
    std::vector<Vector2> ring{{0, 0}, {static_cast<float>(2 * teeth), 0}};
    for (int i = teeth; i > 0; --i) {
        float x = static_cast<float>(2 * i);
        ring.insert(ring.end(), {{x, 3}, {x - 1, 3}, {x - 1, 1}, {x - 2, 1}});
    }
    ring.back() = {0, 3};
    if (clockwise) std::reverse(ring.begin(), ring.end());
    return ring;
}

TEST(GeometryTest, ConcaveOutlinesSplitIntoPiecesThatCoverThemExactly) {
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        for (int teeth : {1, 5, 400}) {
            std::vector<Vector2> comb = Comb(teeth, clockwise);
            std::vector<ShapePiece2D> pieces;
            ASSERT_TRUE(geometry2d::Decompose(comb, pieces));
            EXPECT_NEAR(AreaOf(pieces), std::fabs(geometry2d::SignedArea(comb)), 1e-3 * teeth);
        }
    }
    // Collinear points and welded neighbours go; a spike back onto itself adds nothing.
    std::vector<ShapePiece2D> pieces;
    ASSERT_TRUE(geometry2d::Decompose(
        {{0, 0}, {1, 0}, {2, 0}, {2, 0.001f}, {2, 2}, {2, 3}, {2, 2}, {0, 2}, {0, 1}}, pieces));
    EXPECT_NEAR(AreaOf(pieces), 4.0, 1e-4);
}

TEST(GeometryTest, BigConvexOutlinesSplitAndBigConcaveOnesAreRefused) {
    std::vector<Vector2> circle, star;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        double a = 2 * 3.141592653589793 * i / n;
        circle.push_back(
            {static_cast<float>(1000 * std::cos(a)), static_cast<float>(1000 * std::sin(a))});
        double r = i % 2 == 0 ? 1000 : 900;
        star.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))});
    }
    std::vector<ShapePiece2D> pieces;
    ASSERT_TRUE(geometry2d::Decompose(circle, pieces));
    // Points nearly in line with their neighbours are dropped: a little of the rim goes.
    EXPECT_NEAR(AreaOf(pieces) / std::fabs(geometry2d::SignedArea(circle)), 1.0, 1e-3);
    pieces.clear();
    EXPECT_FALSE(geometry2d::Decompose(star, pieces));
    EXPECT_TRUE(pieces.empty());

    engine::testing::Harness h;
    auto* collider = h.Create("Ground")->AddComponent<engine::PolygonCollider2D>();
    collider->SetPoints(star);
    h.StepPhysics(2);
    EXPECT_FALSE(collider->Participates());
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"PolygonCollider2D on Ground: a concave outline of 200000 "
                                       "points is more than the 10000 allowed; it has no shape"});
}

}  // namespace
