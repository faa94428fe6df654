#include "game/enemies/grid_path_finder.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/tilemap/tilemap.hpp"

namespace game {

using engine::CellCoord;
using engine::Vector2;

namespace {

// Far outside every map, with room to add a map's offset without overflow.
constexpr float kFarCell = 536870912.0f;  // 2^29

std::optional<CellCoord> Truncate(Vector2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return std::nullopt;
    return CellCoord{static_cast<int>(std::trunc(std::clamp(v.x, -kFarCell, kFarCell))),
                     static_cast<int>(std::trunc(std::clamp(v.y, -kFarCell, kFarCell)))};
}

CellCoord Offset(CellCoord c, CellCoord minOffset) {
    return {c.x + minOffset.x, c.y + minOffset.y};
}

}  // namespace

Vector2 GridPathFinder::GridPosToTilePos(const engine::Tilemap& map, Vector2 cell) {
    Vector2 size = map.CellSize();
    return {cell.x * size.x, cell.y * size.y};
}

float GridPathFinder::HeuristicCostEstimate(CellCoord a, CellCoord b) {
    float dx = static_cast<float>(a.x) - static_cast<float>(b.x);
    float dy = static_cast<float>(a.y) - static_cast<float>(b.y);
    return std::sqrt(dx * dx + dy * dy);
}

float GridPathFinder::DistanceBetween(const engine::Tilemap& map, CellCoord neighbour,
                                      CellCoord minOffset) {
    return map.GetTileData(Offset(neighbour, minOffset)) == engine::kEmptyTile ? 1.0f : kUnreached;
}

GridPathFinder::Neighbours GridPathFinder::GetNeighbours(CellCoord c, int width, int height) {
    Neighbours n;
    auto add = [&n](int x, int y) { n.cells[static_cast<std::size_t>(n.count++)] = {x, y}; };
    const bool down = c.y - 1 > 0;
    const bool up = c.y + 1 < height;
    const bool left = c.x - 1 > 0;
    const bool right = c.x + 1 < width;
    if (down) add(c.x, c.y - 1);
    if (down && right) add(c.x + 1, c.y - 1);
    if (down && left) add(c.x - 1, c.y - 1);
    if (up) add(c.x, c.y + 1);
    if (up && right) add(c.x + 1, c.y + 1);
    if (up && left) add(c.x - 1, c.y + 1);
    if (left) add(c.x - 1, c.y);
    if (right) add(c.x + 1, c.y);
    return n;
}

std::uint32_t GridPathFinder::Index(CellCoord c) const {
    return static_cast<std::uint32_t>(c.y) * static_cast<std::uint32_t>(width_) +
           static_cast<std::uint32_t>(c.x);
}

GridPathFinder::Node& GridPathFinder::AtIndex(std::uint32_t index) {
    Node& node = nodes_[index];
    if (node.search != search_) {
        node = Node{};
        node.search = search_;
    }
    return node;
}

GridPathFinder::Node& GridPathFinder::At(CellCoord c) {
    return AtIndex(Index(c));
}

namespace {

// The heap's top is the entry with the lowest score, then the earliest to join the open list.
struct Later {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        return a.f > b.f || (a.f == b.f && a.order > b.order);
    }
};

}  // namespace

void GridPathFinder::Push(const Node& node, std::uint32_t index) {
    heap_.push_back({node.f, node.order, index});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

GridPathFinder::Result GridPathFinder::Search(const engine::Tilemap& map, Vector2 startIn,
                                              Vector2 goalIn, CellCoord minOffset) {
    iterations_ = 0;
    Result result;
    std::optional<CellCoord> startCell = Truncate(startIn);
    std::optional<CellCoord> goalCell = Truncate(goalIn);
    if (!startCell || !goalCell) {
        result.outcome = Outcome::OutsideGrid;
        return result;
    }
    const CellCoord start = *startCell;
    const CellCoord goal = *goalCell;
    // The goal comes first: a solid goal is refused even when the start is off the grid.
    if (map.GetTileData(Offset(goal, minOffset)) != engine::kEmptyTile) {
        result.outcome = Outcome::GoalSolid;
        return result;
    }
    const int width = std::max(map.GetGridBounds().Width(), 0);
    const int height = std::max(map.GetGridBounds().Height(), 0);
    if (start.x < 0 || start.y < 0 || start.x >= width || start.y >= height) {
        result.outcome = Outcome::OutsideGrid;
        return result;
    }

    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        nodes_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Node{});
        search_ = 0;
    }
    if (++search_ == 0) {  // the stamps wrapped: clear them once
        std::fill(nodes_.begin(), nodes_.end(), Node{});
        search_ = 1;
    }

    heap_.clear();
    std::uint32_t joined = 0;
    int open = 1;
    const std::uint32_t startIndex = Index(start);
    Node& startNode = AtIndex(startIndex);
    startNode.g = 0;
    startNode.f = HeuristicCostEstimate(start, goal);
    startNode.open = true;
    startNode.order = joined++;
    Push(startNode, startIndex);

    for (int c = 0; open > 0; ++c) {
        if (c > kMaxIterations) {
            result.outcome = Outcome::GaveUp;
            return result;
        }
        // The first open cell with the lowest score, in open-list order.
        std::uint32_t currentIndex = 0;
        for (;;) {
            const OpenEntry top = heap_.front();
            std::pop_heap(heap_.begin(), heap_.end(), Later{});
            heap_.pop_back();
            const Node& node = AtIndex(top.index);
            if (node.open && node.f == top.f) {
                currentIndex = top.index;
                break;
            }
        }
        const CellCoord current{static_cast<int>(currentIndex % static_cast<std::uint32_t>(width)),
                                static_cast<int>(currentIndex / static_cast<std::uint32_t>(width))};
        if (current == goal) {
            result.outcome = Outcome::Found;
            result.cells = ReconstructPath(current, start);
            return result;
        }
        Node& currentNode = AtIndex(currentIndex);
        currentNode.open = false;
        currentNode.closed = true;
        --open;
        const float currentG = currentNode.g;
        for (CellCoord n : GetNeighbours(current, width, height)) {
            const std::uint32_t index = Index(n);
            Node& node = AtIndex(index);
            if (node.closed) continue;
            bool changed = false;
            if (!node.open) {
                node.open = true;
                node.order = joined++;
                ++open;
                changed = true;
            }
            if (node.solid < 0) node.solid = DistanceBetween(map, n, minOffset) == 1.0f ? 0 : 1;
            // Only the neighbour decides the cost, so a diagonal step costs as much as a
            // straight one, and a solid cell never lowers anything reached through it.
            const float tentative = currentG + (node.solid != 0 ? kUnreached : 1.0f);
            if (tentative < node.g) {
                node.cameFrom = current;
                node.g = tentative;
                node.f = tentative + HeuristicCostEstimate(n, goal);
                changed = true;
            }
            if (changed) Push(node, index);
        }
        iterations_ = c + 1;
    }
    result.outcome = Outcome::NoPath;
    return result;
}

std::vector<CellCoord> GridPathFinder::ReconstructPath(CellCoord goal, CellCoord start) {
    std::vector<CellCoord> path;
    CellCoord current = goal;
    // Predecessors form a tree (each was closed when set), so the walk ends; the bound is a guard.
    for (std::size_t guard = 0; guard < nodes_.size(); ++guard) {
        CellCoord p = At(current).cameFrom;
        if (p == start || p.x == kNoCell) break;
        path.push_back(p);
        current = p;
    }
    return path;
}

}  // namespace game
