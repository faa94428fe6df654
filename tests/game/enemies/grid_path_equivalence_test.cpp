// The fliers' search keeps its open cells in a heap; this checks it against the plain form of the
// search (an open list scanned in insertion order for the first lowest score) on random maps:
// same outcome, same cells, same count of expansions.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/enemies/grid_path_finder.hpp"
#include "tests/game/enemies/grid_path_test_map.hpp"

namespace {

using engine::CellCoord;
using engine::Vector2;
using game::GridPathFinder;
using Outcome = GridPathFinder::Outcome;

// The defaults are results too: NoPath stands when the open list runs empty, and a solid goal
// returns no cells and zero iterations.
struct Plain {
    Outcome outcome = Outcome::NoPath;
    std::vector<CellCoord> cells;
    int iterations = 0;
};

// The search written the plain way: whole arrays per search and a scanned open list.
Plain PlainSearch(const engine::Tilemap& map, CellCoord start, CellCoord goal) {
    // `start` must lie inside the grid, since its index is used unchecked below. Costs, estimates
    // and neighbours come from GridPathFinder's own static functions, so only the order of
    // expansion and the bookkeeping are written independently here.
    Plain r;
    if (map.GetTileData(goal) != engine::kEmptyTile) {
        r.outcome = Outcome::GoalSolid;
        return r;
    }
    const int w = map.GetGridBounds().Width(), h = map.GetGridBounds().Height();
    // Row by row: with w = 8 the cell (3, 2) has index 2 * 8 + 3 = 19.
    const auto at = [w](CellCoord c) { return static_cast<std::size_t>(c.y * w + c.x); };
    std::vector<float> g(static_cast<std::size_t>(w * h), GridPathFinder::kUnreached);
    std::vector<float> f(g);
    std::vector<CellCoord> from(g.size(),
                                CellCoord{GridPathFinder::kNoCell, GridPathFinder::kNoCell});
    std::vector<char> closed(g.size(), 0);
    std::vector<CellCoord> open{start};
    g[at(start)] = 0;
    f[at(start)] = GridPathFinder::HeuristicCostEstimate(start, goal);
    for (int c = 0; !open.empty(); ++c) {
        // Tested before the expansion, so passes 0 to kMaxIterations may all expand a cell:
        // kMaxIterations + 1 at most.
        if (c > GridPathFinder::kMaxIterations) {
            r.outcome = Outcome::GaveUp;
            return r;
        }
        // The strict comparison keeps the earliest of equal scores: for 5, 3, 3 it picks index 1.
        // Which of several equally good ways comes out depends on this.
        std::size_t best = 0;
        for (std::size_t i = 1; i < open.size(); ++i)
            if (f[at(open[i])] < f[at(open[best])]) best = i;
        const CellCoord current = open[best];
        if (current == goal) {
            r.outcome = Outcome::Found;
            // Walks the parents back from the goal and leaves out both ends. kNoCell stops it when
            // the goal is the start itself, or was listed without its score ever falling below
            // kUnreached and so has no parent.
            for (CellCoord p = from[at(current)]; !(p == start) && p.x != GridPathFinder::kNoCell;
                 p = from[at(p)])
                r.cells.push_back(p);
            return r;
        }
        // Erasing keeps the rest in insertion order; filling the hole with the last cell would
        // change later ties.
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
        closed[at(current)] = 1;
        for (CellCoord n : GridPathFinder::GetNeighbours(current, w, h)) {
            if (closed[at(n)]) continue;
            bool listed = false;
            for (CellCoord o : open) listed = listed || o == n;
            // A cell is listed even if its score does not improve below, and one already listed
            // keeps its place when its score drops.
            if (!listed) open.push_back(n);
            const float t = g[at(current)] + GridPathFinder::DistanceBetween(map, n, {0, 0});
            if (t < g[at(n)]) {
                from[at(n)] = current;
                g[at(n)] = t;
                f[at(n)] = t + GridPathFinder::HeuristicCostEstimate(n, goal);
            }
        }
        // The pass that takes the goal returns before this, so a goal taken at c = 4 leaves a
        // count of 4.
        r.iterations = c + 1;
    }
    return r;
}

TEST(GridPathEquivalenceTest, TheHeapSearchMatchesThePlainSearchOnRandomMaps) {
    engine::testing::Harness h;
    std::mt19937 rng(24);
    // Shared by all rounds, so anything left over from a search on a map of another size shows up
    // as a mismatch.
    GridPathFinder finder;
    int found = 0, gaveUp = 0, noPath = 0;
    for (int round = 0; round < 60; ++round) {
        // Widths run from 8 to 47 and heights from 6 to 25.
        const int w = 8 + static_cast<int>(rng() % 40), hgt = 6 + static_cast<int>(rng() % 20);
        const float density = static_cast<float>(rng() % 45) / 100.0f;
        std::vector<std::string> rows(static_cast<std::size_t>(hgt),
                                      std::string(static_cast<std::size_t>(w), '.'));
        std::uniform_real_distribution<float> u(0, 1);
        for (std::string& row : rows)
            for (char& c : row) c = u(rng) < density ? '#' : '.';
        // Now and then a wall from top to bottom with one gap, or none.
        if (round % 4 == 0) {
            const std::size_t x = static_cast<std::size_t>(w / 2);
            for (std::string& row : rows) row[x] = '#';
            // Rounds 0, 8, 16 get the gap; rounds 4, 12, 20 keep the wall whole. The gap is cut
            // after the wall is drawn, or the wall would fill it again.
            if (round % 8 == 0) rows[static_cast<std::size_t>(hgt / 2)][x] = '.';
        }
        engine::Tilemap* map = game::testing::MakeTileMap(h, rows);
        for (int q = 0; q < 10; ++q) {
            // Drawn inside the grid, as PlainSearch needs; it may be a solid cell or equal the
            // goal.
            const CellCoord start{static_cast<int>(rng() % static_cast<unsigned>(w)),
                                  static_cast<int>(rng() % static_cast<unsigned>(hgt))};
            const CellCoord goal{static_cast<int>(rng() % static_cast<unsigned>(w)),
                                 static_cast<int>(rng() % static_cast<unsigned>(hgt))};
            SCOPED_TRACE("round " + std::to_string(round) + " start " + std::to_string(start.x) +
                         "," + std::to_string(start.y) + " goal " + std::to_string(goal.x) + "," +
                         std::to_string(goal.y));
            const Plain plain = PlainSearch(*map, start, goal);
            const GridPathFinder::Result fast = finder.Search(
                *map, Vector2(static_cast<float>(start.x), static_cast<float>(start.y)),
                Vector2(static_cast<float>(goal.x), static_cast<float>(goal.y)), {0, 0});
            ASSERT_EQ(static_cast<int>(fast.outcome), static_cast<int>(plain.outcome));
            // Equal length is not enough: the heap has to settle ties as the scan does.
            ASSERT_EQ(fast.cells, plain.cells);
            if (plain.outcome != Outcome::GoalSolid) {
                ASSERT_EQ(finder.LastIterations(), plain.iterations);
            }
            found += plain.outcome == Outcome::Found;
            gaveUp += plain.outcome == Outcome::GaveUp;
            noPath += plain.outcome == Outcome::NoPath;
        }
        engine::Destroy(map->GetGameObject());
    }
    // The draw covers each way a search can end.
    EXPECT_GT(found, 50);
    // Guards against a draw so easy that the iteration limit is hardly ever compared.
    EXPECT_GT(gaveUp, 10);
    EXPECT_GT(noPath, 3);
}

}  // namespace
