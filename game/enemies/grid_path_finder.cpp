#include "game/enemies/grid_path_finder.hpp"

#include <algorithm>
#include <bit>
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

void GridPathFinder::ReadSolidCells(const engine::Tilemap& map, CellCoord minOffset) {
    const std::size_t cells = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    if (solidMap_ == map.InstanceId() && solidVersion_ == map.Version() &&
        solidOffset_ == minOffset && solid_.size() == cells)
        return;
    solidMap_ = map.InstanceId();
    solidVersion_ = map.Version();
    solidOffset_ = minOffset;
    solid_.resize(cells);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            solid_[Index({x, y})] = DistanceBetween(map, {x, y}, minOffset) == 1.0f ? 0 : 1;
    }
}

std::uint64_t GridPathFinder::Key(float f, std::uint32_t order) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)) << 32) | order;
}

void GridPathFinder::Push(const Node& node, bool lowered) {
    // Joined at kUnreached: the orders arrive rising, so a plain queue keeps them sorted.
    if (!lowered && node.f == kUnreached) {
        unreached_.push_back(node.order);
        return;
    }
    // A four-way heap: shallower than a binary one, its children side by side.
    std::size_t i = heap_.size();
    const std::uint64_t key = Key(node.f, node.order);
    heap_.push_back(key);
    while (i > 0) {
        const std::size_t parent = (i - 1) / 4;
        if (heap_[parent] <= key) break;
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = key;
}

std::uint64_t GridPathFinder::PopHeap() {
    const std::uint64_t top = heap_.front();
    const std::uint64_t last = heap_.back();
    heap_.pop_back();
    const std::size_t n = heap_.size();
    if (n == 0) return top;
    std::size_t i = 0;
    for (;;) {
        const std::size_t first = 4 * i + 1;
        if (first >= n) break;
        // The smallest child without branches: the comparisons of a heap mispredict often.
        std::size_t best = first;
        std::uint64_t bestKey = heap_[first];
        const std::size_t end = std::min(first + 4, n);
        for (std::size_t c = first + 1; c < end; ++c) {
            const std::uint64_t k = heap_[c];
            const bool lower = k < bestKey;
            bestKey = lower ? k : bestKey;
            best = lower ? c : best;
        }
        if (bestKey >= last) break;
        heap_[i] = bestKey;
        i = best;
    }
    heap_[i] = last;
    return top;
}

std::uint32_t GridPathFinder::PopBest() {
    for (;;) {
        // The next waiting unreached cell that is still open at kUnreached.
        while (unreachedNext_ < unreached_.size()) {
            const Node& n = AtIndex(cellOfOrder_[unreached_[unreachedNext_]]);
            if (n.open && n.f == kUnreached) break;
            ++unreachedNext_;
        }
        const bool haveUnreached = unreachedNext_ < unreached_.size();
        const std::uint64_t unreachedKey =
            haveUnreached ? Key(kUnreached, unreached_[unreachedNext_]) : 0;
        if (heap_.empty() || (haveUnreached && unreachedKey < heap_.front())) {
            // The open count says a cell is open, so with an empty heap the queue holds it.
            ++unreachedNext_;
            return cellOfOrder_[static_cast<std::uint32_t>(unreachedKey)];
        }
        const std::uint64_t top = PopHeap();
        const std::uint32_t index = cellOfOrder_[static_cast<std::uint32_t>(top)];
        const Node& node = AtIndex(index);
        if (node.open && Key(node.f, node.order) == top) return index;
    }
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

    ReadSolidCells(map, minOffset);
    heap_.clear();
    unreached_.clear();
    unreachedNext_ = 0;
    cellOfOrder_.clear();
    int open = 1;
    const std::uint32_t startIndex = Index(start);
    Node& startNode = AtIndex(startIndex);
    startNode.g = 0;
    startNode.f = HeuristicCostEstimate(start, goal);
    startNode.open = true;
    startNode.order = 0;
    cellOfOrder_.push_back(startIndex);
    Push(startNode, true);

    for (int c = 0; open > 0; ++c) {
        if (c > kMaxIterations) {
            result.outcome = Outcome::GaveUp;
            return result;
        }
        const std::uint32_t currentIndex = PopBest();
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
        // The neighbours in the order GetNeighbours gives them.
        const bool down = current.y - 1 > 0;
        const bool up = current.y + 1 < height;
        const bool left = current.x - 1 > 0;
        const bool right = current.x + 1 < width;
        const auto relax = [&](int dx, int dy) {
            const CellCoord n{current.x + dx, current.y + dy};
            const std::uint32_t index = currentIndex + static_cast<std::uint32_t>(dy * width + dx);
            Node& node = AtIndex(index);
            if (node.closed) return;
            bool joined = false;
            if (!node.open) {
                node.open = true;
                node.order = static_cast<std::uint32_t>(cellOfOrder_.size());
                cellOfOrder_.push_back(index);
                ++open;
                joined = true;
            }
            // Only the neighbour decides the cost, so a diagonal step costs as much as a
            // straight one, and a solid cell never lowers anything reached through it.
            const float tentative = currentG + (solid_[index] != 0 ? kUnreached : 1.0f);
            if (tentative < node.g) {
                node.cameFrom = current;
                node.g = tentative;
                node.f = tentative + HeuristicCostEstimate(n, goal);
                Push(node, true);
            } else if (joined) {
                Push(node, false);
            }
        };
        if (down) relax(0, -1);
        if (down && right) relax(1, -1);
        if (down && left) relax(-1, -1);
        if (up) relax(0, 1);
        if (up && right) relax(1, 1);
        if (up && left) relax(-1, 1);
        if (left) relax(-1, 0);
        if (right) relax(1, 0);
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
