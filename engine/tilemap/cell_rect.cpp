/*
 * Covers the grid in one scan, with a second mask for cells that already belong to a rectangle;
 * testing both masks keeps rectangles from overlapping.
 */
#include "engine/tilemap/cell_rect.hpp"

namespace engine {

std::vector<CellRect> CellRect::Merge(const std::vector<bool>& solid, int width, int height) {
    std::vector<CellRect> out;
    if (width <= 0 || height <= 0) return out;
    const auto w = static_cast<std::size_t>(width);
    // A mask that does not match the size gives no rectangles, which keeps the later indexes in
    // range.
    if (solid.size() != w * static_cast<std::size_t>(height)) return out;
    std::vector<bool> taken(solid.size(), false);
    auto free = [&](int x, int y) {
        std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
        return solid[i] && !taken[i];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!free(x, y)) continue;
            int x1 = x + 1;
            while (x1 < width && free(x1, y)) ++x1;
            int y1 = y + 1;
            // With 111 in the lower row and 110 above, the span of three cannot grow, giving {0,
            // 0, 3, 1} and then {0, 1, 2, 1}.
            for (; y1 < height; ++y1) {
                bool full = true;
                for (int i = x; i < x1 && full; ++i) full = free(i, y1);
                if (!full) break;
            }
            for (int yy = y; yy < y1; ++yy)
                for (int xx = x; xx < x1; ++xx)
                    taken[static_cast<std::size_t>(yy) * w + static_cast<std::size_t>(xx)] = true;
            out.push_back({x, y, x1 - x, y1 - y});
            // The loop's ++x then lands just past the span.
            x = x1 - 1;
        }
    }
    return out;
}

}  // namespace engine
