#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/tilemap/tile_map_data.hpp"

namespace engine {
class Tilemap;
}

namespace game {

// The A* search of the flying enemies over the cells of the level's tile map.
//
// Grid cells are counted from the map's lowest cell (cell index - minOffset); valid ones run
// 0 .. width - 1 and 0 .. height - 1. Every step, straight or diagonal, into an empty cell costs 1
// and into a solid one kUnreached, while the estimate is the straight-line distance: the search
// keeps exactly these costs, its neighbour order and its first-found tie rule, so it need not find
// the shortest way, and it gives up after kMaxIterations + 1 expansions.
//
// One finder keeps its work arrays between searches (sized to the map with a border of one cell,
// reset lazily by search stamps), so a search costs what it expands, not the map's size. The open
// cells sit in a heap ordered by (score, order of joining the open list): the cell it yields is the
// first one in open-list order among those with the lowest score, which is the one a scan of the
// list in insertion order would take. A search stops as soon as the goal can no longer be reached
// within the limit; it ends as the full search would (given up) and counts the full limit. Main
// thread only.
class GridPathFinder {
  public:
    // Score of a cell not reached yet, and the cost of stepping into a solid cell.
    static constexpr float kUnreached = 100500.0f;
    // x of a missing predecessor.
    static constexpr int kNoCell = -100500;
    // The highest count of finished expansions at which another may begin: at most 201 run.
    static constexpr int kMaxIterations = 200;

    enum class Outcome {
        Found,        // the goal was reached; `cells` holds the way (possibly empty)
        NoPath,       // the open list ran empty
        GaveUp,       // the iteration limit was hit
        GoalSolid,    // the goal cell holds a tile: nothing was searched
        OutsideGrid,  // the start cell lies off the grid (or a coordinate is not a number):
                      // nothing was searched
    };

    struct Result {
        Outcome outcome = Outcome::NoPath;
        // The cells strictly between start and goal, the goal's neighbour first and the start's
        // neighbour last (grid cells).
        std::vector<engine::CellCoord> cells;
    };

    // At most eight cells, in search order.
    struct Neighbours {
        std::array<engine::CellCoord, 8> cells{};
        int count = 0;
        const engine::CellCoord* begin() const { return cells.data(); }
        const engine::CellCoord* end() const { return cells.data() + count; }
    };

    // Searches from `start` to `goal` (grid coordinates, truncated toward zero first).
    Result Search(const engine::Tilemap& map, engine::Vector2 start, engine::Vector2 goal,
                  engine::CellCoord minOffset);

    // The map-local lower-left corner of the cell whose absolute index is `cell` (grid cell +
    // minOffset; fractions allowed: + (0.5, 0.5) gives the centre).
    static engine::Vector2 GridPosToTilePos(const engine::Tilemap& map, engine::Vector2 cell);
    // Straight-line distance between two grid cells.
    static float HeuristicCostEstimate(engine::CellCoord a, engine::CellCoord b);
    // Cost of stepping into `neighbour`: 1 when its cell is empty, else kUnreached.
    static float DistanceBetween(const engine::Tilemap& map, engine::CellCoord neighbour,
                                 engine::CellCoord minOffset);
    // The lower bounds are strict: row 0 and column 0 are entered only along themselves, from a
    // start cell that lies in them.
    static Neighbours GetNeighbours(engine::CellCoord current, int width, int height);

    // Expansions made by the last search.
    int LastIterations() const { return iterations_; }

  private:
    // Per cell of the bordered grid; valid while the cell's mark is this search's.
    struct Node {
        float g = kUnreached;
        float f = kUnreached;
        std::uint32_t order = 0;     // when it joined the open list
        std::int32_t cameFrom = -1;  // bordered index of the predecessor, -1: none
    };
    // At most this many cells join the open list, and as many keys enter the heap: the start and
    // eight per expansion.
    static constexpr std::size_t kMaxJoins = static_cast<std::size_t>(kMaxIterations + 1) * 8 + 1;
    // The mark of a cell never entered from an inner start: the border, grid row 0 and column 0.
    static constexpr std::uint32_t kNever = 0xFFFFFFFFu;
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

    std::uint32_t Index(engine::CellCoord c) const;  // in the bordered grid
    // An open cell's place in the heap: its score's bits above its open-list order, so the
    // lowest key is the lowest score, then the earliest to join. Scores are never negative, so
    // their bits order as the numbers do.
    static std::uint64_t Key(float f, std::uint32_t order);
    inline void Push(std::uint64_t key);
    inline std::uint64_t PopHeap();
    // The key of the first waiting unreached cell still open at kUnreached; kNoKey if none.
    inline std::uint64_t UnreachedFront();
    // The open cell with the lowest score, first in open-list order among equals.
    inline std::uint32_t PopBest();
    // Sizes the arrays to the map, reads which cells hold a tile (again only when the map, its
    // tiles or the offset change) and opens a new search stamp.
    void Prepare(const engine::Tilemap& map, engine::CellCoord minOffset, int width, int height);
    void MarkNeverEntered();
    // The search loop. A start in grid row 0 or column 0 may walk along them, so it tests the
    // neighbours' bounds one by one; any other start never leaves the inner cells.
    template <bool kEdgeStart>
    Outcome Expand(engine::CellCoord goal, std::uint32_t& goalIndex);
    std::vector<engine::CellCoord> ReconstructPath(std::uint32_t goal, std::uint32_t start) const;

    int width_ = -1;
    int height_ = -1;
    int stride_ = 0;  // width + 2
    int iterations_ = 0;
    std::uint32_t openMark_ = 0;
    std::uint32_t closedMark_ = 0;  // older marks read as untouched; kNever as closed
    std::vector<std::uint32_t> marks_;
    std::vector<Node> nodes_;
    std::vector<std::uint8_t> solid_;
    std::uint64_t solidMap_ = 0;  // instance id of the map read, 0: none
    std::uint64_t solidVersion_ = 0;
    engine::CellCoord solidOffset_{};
    // Open cells still at kUnreached (solid cells and cells reached only through them) wait in
    // order of joining; the others in a four-way heap. An entry whose key is no longer its
    // cell's, or whose cell is closed, is stale and skipped.
    std::vector<std::uint64_t> heap_ = std::vector<std::uint64_t>(kMaxJoins + 4);
    std::size_t heapSize_ = 0;
    std::vector<std::uint32_t> unreached_ = std::vector<std::uint32_t>(kMaxJoins);  // orders
    std::size_t unreachedSize_ = 0;
    std::size_t unreachedNext_ = 0;
    std::vector<std::uint32_t> cellOfOrder_ = std::vector<std::uint32_t>(kMaxJoins);
    std::uint32_t joined_ = 0;
};

}  // namespace game
