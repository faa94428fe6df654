// A map whose solid cells make more rectangles than the simulation could hold is refused with a
// line; one just inside the limit gets its shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap_collider_2d.hpp"

namespace {

std::vector<bool> Checkerboard(int side) {
    std::vector<bool> solid(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            solid[static_cast<std::size_t>(y * side + x)] = (x + y) % 2 == 0;
    return solid;
}

TEST(TilemapLimitsTest, MoreRectanglesThanTheLimitAreRefusedWithALine) {
    engine::testing::Harness h;
    auto* fits = h.Create("Fits")->AddComponent<engine::TilemapCollider2D>();
    fits->SetCells(Checkerboard(64), 64, 64, {1, 1});
    EXPECT_EQ(fits->ShapeCount(), 64 * 64 / 2);

    const int side = 1024;  // 524,288 single cells
    auto* big = h.Create("Big")->AddComponent<engine::TilemapCollider2D>();
    big->SetCells(Checkerboard(side), side, side, {1, 1});
    EXPECT_EQ(big->ShapeCount(), 0);
    EXPECT_FALSE(big->IsSolid(0, 0));
    EXPECT_EQ(h.Log().Lines(), std::vector<std::string>{
                                   "TilemapCollider2D on Big: the solid cells make 524288 "
                                   "rectangles, more than the 262144 allowed; it has no shape"});
    h.StepPhysics(1);
}

}  // namespace
