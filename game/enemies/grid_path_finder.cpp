#include "game/enemies/grid_path_finder.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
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
    return static_cast<std::uint32_t>(c.y + 1) * static_cast<std::uint32_t>(stride_) +
           static_cast<std::uint32_t>(c.x + 1);
}

void GridPathFinder::MarkNeverEntered() {
    const std::size_t stride = static_cast<std::size_t>(stride_);
    const std::size_t rows = static_cast<std::size_t>(height_) + 2;
    for (std::size_t x = 0; x < stride; ++x) {
        marks_[x] = kNever;
        marks_[stride + x] = kNever;
        marks_[(rows - 1) * stride + x] = kNever;
    }
    for (std::size_t y = 0; y < rows; ++y) {
        marks_[y * stride] = kNever;
        marks_[y * stride + 1] = kNever;
        marks_[y * stride + stride - 1] = kNever;
    }
}

void GridPathFinder::Prepare(const engine::Tilemap& map, CellCoord minOffset, int width,
                             int height) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        stride_ = width + 2;
        const std::size_t cells =
            static_cast<std::size_t>(stride_) * (static_cast<std::size_t>(height) + 2);
        marks_.assign(cells, 0);
        nodes_.assign(cells, Node{});
        solid_.assign(cells, 0);
        solidMap_ = 0;
        closedMark_ = 0;
        MarkNeverEntered();
    }
    if (solidMap_ != map.InstanceId() || solidVersion_ != map.Version() ||
        !(solidOffset_ == minOffset)) {
        solidMap_ = map.InstanceId();
        solidVersion_ = map.Version();
        solidOffset_ = minOffset;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x)
                solid_[Index({x, y})] = DistanceBetween(map, {x, y}, minOffset) == 1.0f ? 0 : 1;
        }
    }
    if (closedMark_ >= kNever - 2) {  // the stamps ran out: clear them once
        std::fill(marks_.begin(), marks_.end(), 0);
        closedMark_ = 0;
        MarkNeverEntered();
    }
    openMark_ = closedMark_ + 1;
    closedMark_ += 2;
}

std::uint64_t GridPathFinder::Key(float f, std::uint32_t order) {
    return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f)) << 32) | order;
}

// The heap keeps four free slots past its end at the highest key, so that every parent has four
// children to compare.
inline void GridPathFinder::Push(std::uint64_t key) {
    std::size_t i = heapSize_++;
    heap_[i + 4] = kNoKey;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 4;
        if (heap_[parent] <= key) break;
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = key;
}

inline std::uint64_t GridPathFinder::PopHeap() {
    const std::uint64_t top = heap_[0];
    const std::size_t n = --heapSize_;
    const std::uint64_t last = heap_[n];
    heap_[n] = kNoKey;
    std::size_t i = 0;
    for (;;) {
        const std::size_t first = 4 * i + 1;
        if (first >= n) break;
        // The smallest child without branches: the comparisons of a heap mispredict often.
        std::size_t best = first;
        std::uint64_t bestKey = heap_[first];
        for (std::size_t c = first + 1; c < first + 4; ++c) {
            const std::uint64_t k = heap_[c];
            const bool lower = k < bestKey;
            bestKey = lower ? k : bestKey;
            best = lower ? c : best;
        }
        if (bestKey >= last) break;
        heap_[i] = bestKey;
        i = best;
    }
    if (n > 0) heap_[i] = last;
    return top;
}

inline std::uint64_t GridPathFinder::UnreachedFront() {
    while (unreachedNext_ < unreachedSize_) {
        const std::uint32_t order = unreached_[unreachedNext_];
        const std::uint32_t index = cellOfOrder_[order];
        if (marks_[index] == openMark_ && nodes_[index].f == kUnreached)
            return Key(kUnreached, order);
        ++unreachedNext_;
    }
    return kNoKey;
}

inline std::uint32_t GridPathFinder::PopBest() {
    for (;;) {
        const std::uint64_t unreachedKey = UnreachedFront();
        // The open count says a cell is open, so with an empty heap the queue holds it.
        if (heapSize_ == 0 || unreachedKey < heap_[0]) {
            ++unreachedNext_;
            return cellOfOrder_[static_cast<std::uint32_t>(unreachedKey)];
        }
        const std::uint64_t top = PopHeap();
        const std::uint32_t index = cellOfOrder_[static_cast<std::uint32_t>(top)];
        const Node& node = nodes_[index];
        if (marks_[index] == openMark_ && Key(node.f, node.order) == top) return index;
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

    Prepare(map, minOffset, width, height);
    heapSize_ = 0;
    std::fill_n(heap_.begin(), 4, kNoKey);
    unreachedSize_ = 0;
    unreachedNext_ = 0;
    const std::uint32_t startIndex = Index(start);
    marks_[startIndex] = openMark_;
    Node& startNode = nodes_[startIndex];
    startNode.g = 0;
    startNode.f = HeuristicCostEstimate(start, goal);
    startNode.order = 0;
    startNode.cameFrom = -1;
    cellOfOrder_[0] = startIndex;
    joined_ = 1;
    Push(Key(startNode.f, 0));

    const bool edgeStart = start.x == 0 || start.y == 0;
    std::uint32_t goalIndex = 0;
    result.outcome = edgeStart ? Expand<true>(goal, goalIndex) : Expand<false>(goal, goalIndex);
    if (edgeStart) MarkNeverEntered();  // the walk may have opened some of them
    if (result.outcome == Outcome::Found) result.cells = ReconstructPath(goalIndex, startIndex);
    return result;
}

template <bool kEdgeStart>
GridPathFinder::Outcome GridPathFinder::Expand(CellCoord goal, std::uint32_t& goalIndex) {
    const int width = width_;
    const int height = height_;
    const std::int32_t stride = stride_;
    const bool goalOnGrid = goal.x >= 0 && goal.y >= 0 && goal.x < width && goal.y < height;
    const std::uint32_t goalCell = goalOnGrid ? Index(goal) : kNever;
    const std::uint32_t openMark = openMark_;
    const std::uint32_t closedMark = closedMark_;
    std::uint32_t* const marks = marks_.data();
    Node* const nodes = nodes_.data();
    const std::uint8_t* const solid = solid_.data();

    // The open list runs empty only once every inner cell is closed (they all reach each other,
    // solid or not). Where that takes more expansions than the limit allows, a search whose goal
    // can no longer be reached in time ends now as it would at the limit: each expansion brings
    // the closed cells at most one cell nearer the goal.
    const bool neverEmpties =
        static_cast<std::int64_t>(width - 1) * (height - 1) > kMaxIterations + 1;
    const bool goalReachable = goalOnGrid && (kEdgeStart || (goal.x > 0 && goal.y > 0));
    const auto giveUp = [this] {
        iterations_ = kMaxIterations + 1;
        return Outcome::GaveUp;
    };
    if (neverEmpties && !goalReachable) return giveUp();
    int nearest = 0;  // the closed cells' least distance to the goal, in steps

    int open = 1;
    std::uint32_t next = kNever;  // a cell known to come next off the open list
    for (int c = 0; open > 0; ++c) {
        if (c > kMaxIterations) return Outcome::GaveUp;
        if (neverEmpties && c > 0 && c + nearest - 1 > kMaxIterations) return giveUp();
        const std::uint32_t current = next != kNever ? next : PopBest();
        next = kNever;
        if (current == goalCell) {
            goalIndex = current;
            return Outcome::Found;
        }
        marks[current] = closedMark;
        --open;
        const float currentG = nodes[current].g;
        const int cx = static_cast<int>(current % static_cast<std::uint32_t>(stride)) - 1;
        const int cy = static_cast<int>(current / static_cast<std::uint32_t>(stride)) - 1;
        const int distance = std::max(std::abs(cx - goal.x), std::abs(cy - goal.y));
        nearest = c == 0 ? distance : std::min(nearest, distance);
        // The keys this expansion adds; the lowest may go straight to the next iteration.
        std::array<std::uint64_t, 8> added;
        int addedCount = 0;
        const auto relax = [&](int dx, int dy) __attribute__((always_inline)) {
            const std::uint32_t index = current + static_cast<std::uint32_t>(dy * stride + dx);
            const std::uint32_t mark = marks[index];
            // Closed, or (from an inner start) never a neighbour.
            if (mark >= closedMark && (!kEdgeStart || mark != kNever)) return;
            Node& node = nodes[index];
            // Only the neighbour decides the cost, so a diagonal step costs as much as a
            // straight one, and a solid cell never lowers anything reached through it.
            const float tentative = currentG + (solid[index] != 0 ? kUnreached : 1.0f);
            if (mark != openMark) {
                marks[index] = openMark;
                node.order = joined_++;
                cellOfOrder_[node.order] = index;
                ++open;
                if (!(tentative < kUnreached)) {
                    // Joined at kUnreached: the orders arrive rising, so a plain queue keeps
                    // them sorted.
                    node.g = kUnreached;
                    node.f = kUnreached;
                    node.cameFrom = -1;
                    unreached_[unreachedSize_++] = node.order;
                    return;
                }
            } else if (!(tentative < node.g)) {
                return;
            }
            node.g = tentative;
            node.f = tentative + HeuristicCostEstimate({cx + dx, cy + dy}, goal);
            node.cameFrom = static_cast<std::int32_t>(current);
            added[static_cast<std::size_t>(addedCount++)] = Key(node.f, node.order);
        };
        // The neighbours in the order GetNeighbours gives them.
        if constexpr (kEdgeStart) {
            const bool down = cy - 1 > 0;
            const bool up = cy + 1 < height;
            const bool left = cx - 1 > 0;
            const bool right = cx + 1 < width;
            if (down) relax(0, -1);
            if (down && right) relax(1, -1);
            if (down && left) relax(-1, -1);
            if (up) relax(0, 1);
            if (up && right) relax(1, 1);
            if (up && left) relax(-1, 1);
            if (left) relax(-1, 0);
            if (right) relax(1, 0);
        } else {
            // The border and the marks of row 0 and column 0 stop the walk.
            relax(0, -1);
            relax(1, -1);
            relax(-1, -1);
            relax(0, 1);
            relax(1, 1);
            relax(-1, 1);
            relax(-1, 0);
            relax(1, 0);
        }
        if (addedCount > 0) {
            int lowest = 0;
            for (int i = 1; i < addedCount; ++i)
                lowest =
                    added[static_cast<std::size_t>(i)] < added[static_cast<std::size_t>(lowest)]
                        ? i
                        : lowest;
            for (int i = 0; i < addedCount; ++i)
                if (i != lowest) Push(added[static_cast<std::size_t>(i)]);
            const std::uint64_t key = added[static_cast<std::size_t>(lowest)];
            if ((heapSize_ == 0 || key < heap_[0]) && key < UnreachedFront())
                next = cellOfOrder_[static_cast<std::uint32_t>(key)];
            else
                Push(key);
        }
        iterations_ = c + 1;
    }
    return Outcome::NoPath;
}

std::vector<CellCoord> GridPathFinder::ReconstructPath(std::uint32_t goal,
                                                       std::uint32_t start) const {
    std::vector<CellCoord> path;
    // Predecessors form a tree (each was closed when set), so the walk ends; the bound is a guard.
    std::int32_t p = nodes_[goal].cameFrom;
    for (std::size_t guard = 0; guard < nodes_.size() && p >= 0; ++guard) {
        const std::uint32_t index = static_cast<std::uint32_t>(p);
        if (index == start) break;
        path.push_back({p % stride_ - 1, p / stride_ - 1});
        p = nodes_[index].cameFrom;
    }
    return path;
}

}  // namespace game
