#pragma once

#include <array>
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
// One finder keeps its work arrays between searches (sized to the map, reset lazily), so a search
// costs what it expands, not the map's size. The open cells sit in a binary heap ordered by
// (score, order of joining the open list): the cell it yields is the first one in open-list order
// among those with the lowest score, which is the one a scan of the list in insertion order would
// take. Main thread only.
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
    struct Node {
        std::uint32_t search = 0;  // the search that last touched it; older reads as initial
        float g = kUnreached;
        float f = kUnreached;
        engine::CellCoord cameFrom{kNoCell, kNoCell};
        std::uint32_t order = 0;  // when it joined the open list
        bool open = false;
        bool closed = false;
    };
    Node& At(engine::CellCoord c);
    Node& AtIndex(std::uint32_t index);
    std::uint32_t Index(engine::CellCoord c) const;
    // An open cell's place in the heap: its score's bits above its open-list order, so the
    // lowest key is the lowest score, then the earliest to join. Scores are never negative, so
    // their bits order as the numbers do.
    static std::uint64_t Key(float f, std::uint32_t order);
    void Push(const Node& node, bool lowered);
    std::uint64_t PopHeap();
    // The open cell with the lowest score, first in open-list order among equals.
    std::uint32_t PopBest();
    // Which grid cells hold a tile, read again only when the map, its tiles or the offset change.
    void ReadSolidCells(const engine::Tilemap& map, engine::CellCoord minOffset);
    std::vector<engine::CellCoord> ReconstructPath(engine::CellCoord goal, engine::CellCoord start);

    int width_ = 0;
    int height_ = 0;
    std::uint32_t search_ = 0;
    int iterations_ = 0;
    std::vector<Node> nodes_;
    // Open cells still at kUnreached (solid cells and cells reached only through them) wait in
    // order of joining; the others in a heap. An entry whose key is no longer its cell's, or
    // whose cell is closed, is stale and skipped.
    std::vector<std::uint64_t> heap_;
    std::vector<std::uint32_t> unreached_;  // open-list orders
    std::size_t unreachedNext_ = 0;
    std::vector<std::uint32_t> cellOfOrder_;
    std::vector<std::uint8_t> solid_;
    std::uint64_t solidMap_ = 0;  // instance id of the map read, 0: none
    std::uint64_t solidVersion_ = 0;
    engine::CellCoord solidOffset_{};
};

}  // namespace game
