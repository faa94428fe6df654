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

GridPathFinder::Node& GridPathFinder::At(CellCoord c) {
    Node& node = nodes_[static_cast<std::size_t>(c.y) * static_cast<std::size_t>(width_) +
                        static_cast<std::size_t>(c.x)];
    if (node.search != search_) {
        node = Node{};
        node.search = search_;
    }
    return node;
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

    openList_.clear();
    openList_.push_back(start);
    Node& startNode = At(start);
    startNode.g = 0;
    startNode.f = HeuristicCostEstimate(start, goal);
    startNode.open = true;

    for (int c = 0; !openList_.empty(); ++c) {
        if (c > kMaxIterations) {
            result.outcome = Outcome::GaveUp;
            return result;
        }
        // The first open cell with the lowest score, in insertion order.
        std::size_t best = 0;
        float bestF = At(openList_[0]).f;
        for (std::size_t i = 1; i < openList_.size(); ++i) {
            float f = At(openList_[i]).f;
            if (f < bestF) {
                bestF = f;
                best = i;
            }
        }
        const CellCoord current = openList_[best];
        if (current == goal) {
            result.outcome = Outcome::Found;
            result.cells = ReconstructPath(current, start);
            return result;
        }
        openList_.erase(openList_.begin() + static_cast<std::ptrdiff_t>(best));
        Node& currentNode = At(current);
        currentNode.open = false;
        currentNode.closed = true;
        for (CellCoord n : GetNeighbours(current, width, height)) {
            Node& node = At(n);
            if (node.closed) continue;
            if (!node.open) {
                openList_.push_back(n);
                node.open = true;
            }
            // Only the neighbour decides the cost, so a diagonal step costs as much as a
            // straight one, and a solid cell never lowers anything reached through it.
            float tentative = currentNode.g + DistanceBetween(map, n, minOffset);
            if (tentative < node.g) {
                node.cameFrom = current;
                node.g = tentative;
                node.f = tentative + HeuristicCostEstimate(n, goal);
            }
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
