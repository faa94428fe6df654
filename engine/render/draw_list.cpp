/*
 * Records and looks up the part of vertex colours above 1.
 */
#include "engine/render/draw_list.hpp"

#include <algorithm>

namespace engine {

void DrawList::RecordExtra(std::uint32_t vertex, Color c) {
    // Byte clamps negatives to 0, so red 1.5 with green 0.4 stores 128 and 0.
    extra_.push_back({vertex, Byte(c.r - 1), Byte(c.g - 1), Byte(c.b - 1)});
}

void DrawList::ExtraColor(std::uint32_t vertex, std::uint8_t& r, std::uint8_t& g,
                          std::uint8_t& b) const {
    // Binary search relies on entries being appended in ascending vertex order.
    auto it = std::lower_bound(extra_.begin(), extra_.end(), vertex,
                               [](const Extra& e, std::uint32_t v) { return e.vertex < v; });
    if (it != extra_.end() && it->vertex == vertex) {
        r = it->r, g = it->g, b = it->b;
    } else {
        r = g = b = 0;
    }
}

}  // namespace engine
