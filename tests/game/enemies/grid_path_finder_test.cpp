#include "game/enemies/grid_path_finder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"
#include "tests/game/enemies/grid_path_test_map.hpp"

namespace {

using engine::Vector2;
using game::GridPathFinder;
using Outcome = game::GridPathFinder::Outcome;

const char* Name(Outcome o) {
    switch (o) {
        case Outcome::Found:
            return "Found";
        case Outcome::NoPath:
            return "NoPath";
        case Outcome::GaveUp:
            return "GaveUp";
        case Outcome::GoalSolid:
            return "GoalSolid";
        case Outcome::OutsideGrid:
            return "OutsideGrid";
    }
    return "?";
}

// "Found: (5,2) (4,2)": the outcome and the cells, goal side first.
std::string Describe(const GridPathFinder::Result& r) {
    std::string s = Name(r.outcome);
    if (r.outcome == Outcome::Found) s += ":";
    for (engine::CellCoord c : r.cells)
        s += " (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
    return s;
}

const std::vector<std::string> kOpen = game::testing::Rows(6, "........");
const std::vector<std::string> kWall = {
    ".........",  //
    "....#....",  //
    "....#....",  //
    "....#....",  //
    "....#....",  //
    ".........",
};
const std::vector<std::string> kBlock = {
    ".......",  //
    ".......",  //
    "...#...",  //
    ".......",  //
    ".......",
};
// Two solid cells that touch only at a corner.
const std::vector<std::string> kCorner = {
    "......",  //
    "..#...",  //
    "...#..",  //
    "......",  //
    "......",
};
// The goal (4, 2) walled in.
const std::vector<std::string> kRing = {
    "........",  //
    "...###..",  //
    "...#.#..",  //
    "...###..",  //
    "........",
};

struct SearchCase {
    const char* name;
    const std::vector<std::string>* rows;
    Vector2 start;
    Vector2 goal;
    const char* expected;
};

// One finder serves every row, across maps of different sizes: nothing may carry over.
TEST(GridPathFinderTest, PathsOnSmallMaps) {
    const SearchCase cases[] = {
        {"straight along a row", &kOpen, {1, 2}, {6, 2}, "Found: (5,2) (4,2) (3,2) (2,2)"},
        {"diagonal steps cost one", &kOpen, {1, 1}, {5, 4}, "Found: (4,4) (3,3) (2,2)"},
        {"goal next to start", &kOpen, {2, 2}, {3, 3}, "Found:"},
        {"coordinates truncate to the start cell", &kOpen, {2, 2}, {2.7f, 2.2f}, "Found:"},
        {"over a wall (row 0 is never entered)",
         &kWall,
         {2, 2},
         {6, 2},
         "Found: (6,3) (5,4) (4,5) (3,4) (3,3)"},
        {"start inside the wall", &kWall, {4, 2}, {6, 2}, "Found: (5,2)"},
        {"equal ways round a block: the first found, below",
         &kBlock,
         {1, 2},
         {5, 2},
         "Found: (4,2) (3,1) (2,2)"},
        {"cuts between corner-touching tiles", &kCorner, {2, 2}, {4, 4}, "Found: (3,3)"},
        {"a walled-in goal is reached through its wall, with no way",
         &kRing,
         {1, 2},
         {4, 2},
         "Found:"},
        {"solid goal", &kWall, {2, 2}, {4, 3}, "GoalSolid"},
        {"solid goal wins over a start off the grid", &kWall, {-3, 2}, {4, 3}, "GoalSolid"},
        {"start left of the grid", &kOpen, {-1.5f, 2}, {5, 2}, "OutsideGrid"},
        {"start above the grid", &kOpen, {3, 6}, {5, 2}, "OutsideGrid"},
        {"start not a number", &kOpen, {std::nanf(""), 2}, {5, 2}, "OutsideGrid"},
        {"just left of the grid truncates into column 0",
         &kOpen,
         {-0.5f, 2},
         {5, 2},
         "Found: (4,2) (3,2) (2,2) (1,2)"},
        {"from column 0 along column 0", &kOpen, {0, 1}, {0, 4}, "Found: (0,3) (0,2)"},
        {"from row 0 along row 0", &kOpen, {1, 0}, {5, 0}, "Found: (4,0) (3,0) (2,0)"},
        {"goal above the grid is never reached", &kOpen, {2, 2}, {3, 6.5f}, "NoPath"},
        {"goal in column 0 is never reached from inside", &kOpen, {3, 3}, {0, 3}, "NoPath"},
    };
    engine::testing::Harness h;
    GridPathFinder finder;
    for (const SearchCase& c : cases) {
        engine::Tilemap* map = game::testing::MakeTileMap(h, *c.rows);
        EXPECT_EQ(Describe(finder.Search(*map, c.start, c.goal, {0, 0})), c.expected) << c.name;
        EXPECT_EQ(Describe(GridPathFinder().Search(*map, c.start, c.goal, {0, 0})), c.expected)
            << c.name << " (new finder)";
        engine::Destroy(map->GetGameObject());
        h.Step();
    }
}

// The grid's columns 1..w-1 and rows 1..h-1 are what a search from inside can expand; with the
// goal out of reach it runs until that is used up or 201 expansions have run.
TEST(GridPathFinderTest, GivesUpWhenA202ndExpansionWouldBegin) {
    struct LimitCase {
        int width, height;
        Vector2 goal;
        Outcome expected;
    } cases[] = {
        {4, 68, {0, 5}, Outcome::NoPath},   // 3 x 67 = 201 cells: the last expansion still runs
        {4, 68, {2, 70}, Outcome::NoPath},  // the same with the goal above the grid
        {3, 102, {0, 5}, Outcome::GaveUp},  // 2 x 101 = 202 cells
        {12, 40, {0, 5}, Outcome::GaveUp},  // far more
    };
    engine::testing::Harness h;
    for (const LimitCase& c : cases) {
        engine::Tilemap* map =
            game::testing::MakeTileMap(h, game::testing::Rows(c.height, std::string(c.width, '.')));
        GridPathFinder finder;
        GridPathFinder::Result r = finder.Search(*map, {1, 1}, c.goal, {0, 0});
        EXPECT_EQ(Name(r.outcome), Name(c.expected)) << c.width << " x " << c.height;
        EXPECT_LE(finder.LastIterations(), GridPathFinder::kMaxIterations + 1);
        engine::Destroy(map->GetGameObject());
        h.Step();
    }
}

// A goal reached at the 201st expansion still counts.
TEST(GridPathFinderTest, TheLastAllowedExpansionCanReachTheGoal) {
    engine::testing::Harness h;
    // A corridor one cell wide, snaking through solid rock: every step expands one open cell
    // (the rock around it scores 100500 and waits), so the goal at the 201st cell is the 201st
    // expansion, and one cell further is out of reach.
    std::vector<std::string> rows = game::testing::Rows(3, std::string(203, '#'));
    rows[1] = "#" + std::string(202, '.');
    engine::Tilemap* map = game::testing::MakeTileMap(h, rows);
    GridPathFinder finder;
    GridPathFinder::Result reached = finder.Search(*map, {1, 1}, {201, 1}, {0, 0});
    EXPECT_EQ(Name(reached.outcome), Name(Outcome::Found));
    EXPECT_EQ(reached.cells.size(), 199u);
    EXPECT_EQ(Name(finder.Search(*map, {1, 1}, {202, 1}, {0, 0}).outcome), Name(Outcome::GaveUp));
}

// Cells are counted from the map's lowest cell: minOffset moves the tile look-ups.
TEST(GridPathFinderTest, TheOffsetShiftsWhichTilesAreRead) {
    engine::testing::Harness h;
    engine::Tilemap* map = game::testing::MakeTileMap(h, kWall);
    GridPathFinder finder;
    // Grid (3, 2) + (1, 0) is the wall cell (4, 2).
    EXPECT_EQ(Describe(finder.Search(*map, {1, 2}, {3, 2}, {1, 0})), "GoalSolid");
    EXPECT_EQ(Describe(finder.Search(*map, {1, 2}, {3, 2}, {0, 0})), "Found: (2,2)");
}

}  // namespace
