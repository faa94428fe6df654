#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A rectangle of whole cells: lower-left cell (x, y), `width` x `height` cells.
struct CellRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const CellRect&) const = default;

    // Covers the solid cells of a grid (row-major, row 0 at the bottom) with few rectangles,
    // exactly: each solid cell in one rectangle, no empty cell in any. Greedy: from the lowest,
    // leftmost free cell, as wide as the row allows, then as high as that whole span stays solid,
    // so floors come out as wide pieces.
    static std::vector<CellRect> Merge(const std::vector<bool>& solid, int width, int height);
};

}  // namespace engine
