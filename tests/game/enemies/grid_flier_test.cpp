/*
 * Tests how a flier chases the hero over a tile map. ChaseSteps first looks along a ray; if
 * something is in the way, the flier takes a grid path, kept in CurrentFollow, and flies to its
 * last point, the one nearest to itself, in a fixed time. IsInTimedMovement ties the parts
 * together: a move sets it, ChaseSteps answers Busy while it is set, and landing clears it and
 * takes the point off the path. The mover, the velocity steering and the hops away from other
 * chasers are also tested alone. A tile map must exist before the flier's Start, which looks it
 * up.
 */
#include "game/enemies/grid_flier.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/containers.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/testing/harness.hpp"
#include "tests/game/enemies/grid_path_test_map.hpp"
#include "tests/game/enemies/inert_npc.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::FlierChaseStep;
using game::FlightPath;

// A flier as the bee builds one: its search starts at its own position and its mover stops once
// it is dead. Each physics step runs `onPhysicsStep`.
class TestFlier : public game::tests::InertNpc, public game::GridFlier {
    ENGINE_CLASS(TestFlier)
  public:
    // Just the address of IS_ALIVE goes to the base here. The member gets its value after the base
    // constructors have run, so it must not be read through the pointer during construction.
    TestFlier() : TestFlier(game::FlightOptions{0.0f, &IS_ALIVE}) {}

    bool IS_ALIVE = true;
    // Empty unless a test sets it; a test that leaves it empty calls the flight methods from
    // outside the physics step.
    std::function<void(TestFlier&)> onPhysicsStep;

    // The map is looked up here, so a test makes its tile map first and steps once before it asks
    // for a path.
    void Start() override { FindMap(); }
    void FixedUpdate() override {
        if (onPhysicsStep) onPhysicsStep(*this);
    }

  protected:
    explicit TestFlier(game::FlightOptions options) : GridFlier(*this, options) {}
};

ENGINE_REGISTER(TestFlier, "Tests.Enemies.TestFlier", "Assets.Scripts.NPC.NPC");
void TestFlier::Reflect(engine::ClassBuilder<TestFlier>& c) {
    // Puts the flight fields under reflection, which lets scene data set RunSpeed, GroundDamping
    // and IsInTimedMovement by name.
    ReflectFlight(c);
}

// As the mosquito builds one: the search starts 1.12 above it and its mover ignores its death.
class LiftedFlier : public TestFlier {
  public:
    // With a null pointer the mover has no view of IS_ALIVE, though this class still inherits the
    // member and a test can clear it.
    LiftedFlier() : TestFlier(game::FlightOptions{1.12f, nullptr}) {}
};

// Steps are compared by name so that a failed check prints a word and not a number.
const char* Name(FlierChaseStep s) {
    switch (s) {
        case FlierChaseStep::Busy:
            return "Busy";
        case FlierChaseStep::InSight:
            return "InSight";
        case FlierChaseStep::PathMove:
            return "PathMove";
        case FlierChaseStep::Fallback:
            return "Fallback";
        case FlierChaseStep::NoMove:
            return "NoMove";
    }
    return "?";
}

// Keeps a path that is not there ("none") apart from one that is used up ("[]"). %g gives six
// significant digits, so paths compare equal to that precision; a point takes at most 31
// characters, well within the buffer.
std::string Describe(const FlightPath& path) {
    if (!path) return "none";
    std::string s = "[";
    for (Vector2 p : *path) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s(%g, %g)", s.size() > 1 ? " " : "", p.x, p.y);
        s += buf;
    }
    return s + "]";
}

// The list is shared with whoever gets the FlightPath, so a test that keeps its own copy sees the
// mover take points off it.
FlightPath Path(std::vector<Vector2> points) {
    return FlightPath::Make(std::move(points));
}

class GridFlierTest : public ::testing::Test {
  protected:
    // The position is set before the component is added, so the flier is already in place when its
    // Start runs.
    template <class T = TestFlier>
    T* MakeFlier(Vector3 position, const std::string& name = "Flier") {
        engine::GameObject* go = h.Create(name);
        go->GetTransform()->SetPosition(position);
        return go->AddComponent<T>();
    }
    Vector3 At(const TestFlier* f) const { return f->GetTransform()->Position(); }

    engine::testing::Harness h;
};

// A wall between flier and hero; map cells 0.5 x 2 with the map's origin at (10, -5).
const std::vector<std::string> kWallMap = {
    "..........",  // row 7
    ".....#....",  //
    ".....#....",  //
    ".....#....",  //
    ".....#....",  //
    ".....#....",  //
    ".....#....",  // row 1
    "..........",  // row 0
};
// Cells count from the lower left: cell (2, 2) has its centre at (10 + 2.5 * 0.5, -5 + 2.5 * 2) =
// (11.25, 0). The wall, column 5, spans x 12.5 to 13, and its upper edge, on top of row 6, is at y
// 9.
Vector2 WallMapCentre(int x, int y) {
    return {10 + (static_cast<float>(x) + 0.5f) * 0.5f, -5 + (static_cast<float>(y) + 0.5f) * 2};
}

TEST_F(GridFlierTest, FliesTheGridPathRoundAWallUntilTheHeroIsInSight) {
    game::testing::MakeTileMap(h, kWallMap, {10, -5, 0}, {0.5f, 2});
    TestFlier* flier = MakeFlier(Vector3(WallMapCentre(2, 2)));
    const Vector3 hero(WallMapCentre(7, 1));  // the goal is the cell 1.5 cells up: (7, 3)
    Vector2 cached;
    std::vector<std::string> steps;
    std::vector<Vector2> departures;
    // Records decisions only: Busy is dropped, and after the first InSight it asks no more. The
    // position is read before the call, so a departure is the place where the flier chose its next
    // waypoint.
    flier->onPhysicsStep = [&](TestFlier& f) {
        if (!steps.empty() && steps.back() == "InSight") return;
        const float d = Vector2::Distance(Vector2(hero), Vector2(At(&f)));
        const Vector3 before = At(&f);
        FlierChaseStep s = f.ChaseSteps(hero, {}, d, cached);
        if (s == FlierChaseStep::Busy) return;
        steps.push_back(Name(s));
        if (s == FlierChaseStep::PathMove) departures.push_back(Vector2(before));
    };

    h.Step();  // the first physics step builds the path and sets off
    // The path runs from the goal back to the start and leaves out both: (7, 4) lies next to the
    // goal (7, 3), and (3, 3) next to the start (2, 2), so the flier takes it first.
    std::vector<Vector2> expected;
    for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
             {7, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 6}, {4, 5}, {4, 4}, {3, 3}})
        expected.push_back(WallMapCentre(x, y));
    ASSERT_EQ(steps, std::vector<std::string>{"PathMove"});
    EXPECT_EQ(Describe(flier->CurrentFollow), Describe(Path(expected)));
    EXPECT_EQ(Vector2(cached), Vector2(hero));
    EXPECT_TRUE(flier->IsInTimedMovement);

    // Each waypoint takes 0.5 s whatever its distance: the first step counted the physics
    // step (0.02 s), later ones the frames (1/30 s), so it lands at the 16th end of frame.
    h.Step(14);
    // Fifteen frames in, the move has counted 0.02 + 14/30 = 0.487 s, short of 0.5; the next frame
    // makes it 0.52 s and lands it.
    EXPECT_TRUE(flier->IsInTimedMovement);
    h.Step();
    EXPECT_EQ(Vector2(At(flier)), WallMapCentre(3, 3));
    EXPECT_EQ(At(flier).z, 0);
    EXPECT_FALSE(flier->IsInTimedMovement);
    EXPECT_EQ(flier->CurrentFollow->size(), 7u);

    // Five more moves of about 16 frames each need some 80 frames, so 100 leave room for the final
    // look that finds the hero in sight.
    h.Step(100);
    // Waypoint by waypoint, the last element first, until nothing of the wall is in the way.
    EXPECT_EQ(steps, (std::vector<std::string>{"PathMove", "PathMove", "PathMove", "PathMove",
                                               "PathMove", "PathMove", "InSight"}));
    std::vector<Vector2> from = {WallMapCentre(2, 2), WallMapCentre(3, 3), WallMapCentre(4, 4),
                                 WallMapCentre(4, 5), WallMapCentre(4, 6), WallMapCentre(5, 7)};
    EXPECT_EQ(Describe(Path(departures)), Describe(Path(from)));
    // From (5, 7), at (12.75, 10), the line to the hero at (13.75, -2) comes down to y 9 at x
    // 12.83, still over the wall, so it is blocked. From (6, 6), at x 13.25, it runs wholly to the
    // right of the wall, and two waypoints stay unused.
    EXPECT_EQ(Vector2(At(flier)), WallMapCentre(6, 6));
    EXPECT_EQ(flier->CurrentFollow->size(), 2u);
}

TEST_F(GridFlierTest, NothingInTheWayLeavesTheSteeringToTheState) {
    game::testing::MakeTileMap(h, kWallMap, {10, -5, 0}, {0.5f, 2});
    TestFlier* flier = MakeFlier(Vector3(WallMapCentre(6, 2)));
    h.Step();
    Vector2 cached;
    const Vector3 hero(WallMapCentre(8, 1));
    // Flier and hero are both on the right of the wall. InSight neither builds a path nor starts a
    // move, as the two checks below show.
    EXPECT_EQ(Name(flier->ChaseSteps(hero, {}, 5, cached)), Name(FlierChaseStep::InSight));
    EXPECT_EQ(Describe(flier->CurrentFollow), "none");
    EXPECT_FALSE(flier->IsInTimedMovement);
    // The ray is only as long as the state's hero distance.
    flier->GetTransform()->SetPosition(Vector3(WallMapCentre(3, 2)));
    // The wall's near side is at x 12.5, 0.75 away from the flier at x 11.75, so a ray of 0.5 ends
    // before it and the hero counts as seen although the wall stands between them.
    EXPECT_EQ(Name(flier->ChaseSteps(hero, {}, 0.5f, cached)), Name(FlierChaseStep::InSight));
}

// Unit cells; a column of tiles at x = 5, rows 1 to 3 (and optionally a tile at (4, 5)).
const std::vector<std::string> kPillar = {
    "..........",  // row 7
    "..........",  //
    "..........",  // row 5
    "..........",  //
    ".....#....",  // row 3
    ".....#....",  //
    ".....#....",  // row 1
    "..........",  //
};
const std::vector<std::string> kPillarCapped = {
    "..........",  //
    "..........",  //
    "....#.....",  // row 5: a tile right above the flier's cell (4, 4)
    "..........",  //
    ".....#....",  //
    ".....#....",  //
    ".....#....",  //
    "..........",  //
};

TEST_F(GridFlierTest, FailuresLogAndFallBack) {
    // The goal lies 1.5 above the hero. A hero at y 2.5 gives row 4, the free cell (5, 4) beside
    // the flier's (4, 4), so no waypoint is left between them; at y 1.6 it gives 3.1, the solid
    // cell (5, 3). The first hero's goal would be row 1, inside the map, but the hero itself at y
    // -0.5 is outside, and that decides. A fallback goes from y 4.5 up to 5, or down to 4 under a
    // tile.
    struct Case {
        const char* name;
        const std::vector<std::string>* rows;
        Vector3 flier;
        Vector3 hero;
        std::optional<std::vector<Vector2>> previousPath;
        FlierChaseStep result;
        const char* logLine;  // empty: none
        // CurrentFollow right after the call. A waypoint stays in the list until the flier lands
        // on it, so a move that has just begun still shows it.
        const char* pathAfter;
        bool moving;
    } cases[] = {
        {"hero outside the map",
         &kPillar,
         {2.5f, 2.5f, 0},
         {8.5f, -0.5f, 0},
         std::nullopt,
         FlierChaseStep::NoMove,
         "not in map",
         "none",
         false},
        {"goal next to the start: no way, half a cell up",
         &kPillar,
         {4.5f, 4.5f, 0},
         {5.5f, 2.5f, 0},
         std::nullopt,
         FlierChaseStep::Fallback,
         "to player path is null",
         "[(4.5, 5)]",
         true},
        {"a tile above: half a cell down",
         &kPillarCapped,
         {4.5f, 4.5f, 0},
         {5.5f, 2.5f, 0},
         std::nullopt,
         FlierChaseStep::Fallback,
         "to player path is null",
         "[(4.5, 4)]",
         true},
        {"solid goal and no path yet",
         &kPillar,
         {4.5f, 4.5f, 0},
         {5.5f, 1.6f, 0},
         std::nullopt,
         FlierChaseStep::Fallback,
         "to player path is null",
         "[(4.5, 5)]",
         true},
        {"solid goal keeps the old path",
         &kPillar,
         {4.5f, 4.5f, 0},
         {5.5f, 1.6f, 0},
         std::vector<Vector2>{{1, 1}, {2, 2}},
         FlierChaseStep::PathMove,
         "",
         "[(1, 1) (2, 2)]",
         true},
        {"flier off the grid: no move",
         &kPillar,
         {-2.5f, 4.5f, 0},
         {5.5f, 2.5f, 0},
         std::vector<Vector2>{{1, 1}},
         FlierChaseStep::NoMove,
         "",
         "[(1, 1)]",
         false},
    };
    for (const Case& c : cases) {
        // A harness for each case keeps the map, the log and the running moves of one case out of
        // the next.
        engine::testing::Harness harness;
        engine::Tilemap* map = game::testing::MakeTileMap(harness, *c.rows);
        engine::GameObject* go = harness.Create("Flier");
        go->GetTransform()->SetPosition(c.flier);
        auto* flier = go->AddComponent<TestFlier>();
        harness.Step();
        ASSERT_EQ(flier->Map.Get(), map);
        if (c.previousPath) flier->CurrentFollow = Path(*c.previousPath);
        // The hero has moved since the last rebuild.
        Vector2 cached = Vector2(c.hero) + Vector2(5, 0);
        // Drops what the setup logged, so that an empty logLine can demand a log without a single
        // line.
        harness.Log().Clear();

        FlierChaseStep result = flier->ChaseSteps(
            c.hero, {}, Vector2::Distance(Vector2(c.hero), Vector2(c.flier)), cached);
        EXPECT_EQ(Name(result), Name(c.result)) << c.name;
        if (*c.logLine != '\0') {
            EXPECT_TRUE(harness.Log().Contains(c.logLine)) << c.name;
        } else {
            EXPECT_TRUE(harness.Log().Lines().empty()) << c.name;
        }
        EXPECT_EQ(Describe(flier->CurrentFollow), c.pathAfter) << c.name;
        EXPECT_EQ(flier->IsInTimedMovement, c.moving) << c.name;
        if (result == FlierChaseStep::Fallback) {
            // 0.3 s later it stands on the waypoint, which the mover has used up.
            const Vector2 waypoint = flier->CurrentFollow->back();
            // Ten frames are 0.333 s, one frame more than the nine that make up 0.3 s, so rounding
            // in the summed time can't leave the move unfinished.
            harness.Step(10);
            EXPECT_EQ(Vector2(flier->GetTransform()->Position()), waypoint) << c.name;
            EXPECT_EQ(Describe(flier->CurrentFollow), "[]") << c.name;
            EXPECT_FALSE(flier->IsInTimedMovement) << c.name;
        }
    }
}

TEST_F(GridFlierTest, RebuildsOnlyForAMissingOrUsedUpPathOrAHeroMovedMoreThanOneUnit) {
    game::testing::MakeTileMap(h, kPillar);
    TestFlier* flier = MakeFlier({4.5f, 2.5f, 0});
    h.Step();
    Vector2 cached;
    Vector3 hero(7.5f, 2.5f, 0);  // the pillar lies between them
    // FollowHero is called directly because it doesn't stop for a running move: this call starts
    // one, and ChaseSteps would answer Busy from here on. No frame is stepped afterwards, so the
    // flier stays where it is.
    ASSERT_EQ(Name(flier->FollowHero(hero, 10, cached)), Name(FlierChaseStep::PathMove));
    const auto first = flier->CurrentFollow.Ptr();
    ASSERT_FALSE(first->empty());

    hero.x += 0.9f;  // within one unit of the last rebuild
    flier->FollowHero(hero, 10, cached);
    // A rebuild puts a new list in place, so comparing the pointers tells a path that was kept
    // from one that was built again with the same points.
    EXPECT_EQ(flier->CurrentFollow.Ptr(), first);
    hero.x -= 2.0f;  // 1.1 from where the path was built
    flier->FollowHero(hero, 10, cached);
    EXPECT_NE(flier->CurrentFollow.Ptr(), first);
    EXPECT_EQ(cached, Vector2(hero));

    const auto second = flier->CurrentFollow.Ptr();
    // Emptied in place while the hero stands still, so the empty list is the one reason left for a
    // rebuild.
    second->clear();  // used up
    flier->FollowHero(hero, 10, cached);
    EXPECT_NE(flier->CurrentFollow.Ptr(), second);
}

TEST_F(GridFlierTest, TheMosquitoSearchesFromAboveItself) {
    game::testing::MakeTileMap(h, game::testing::Rows(6, "......"));
    TestFlier* plain = MakeFlier({2.5f, 1.5f, 0}, "Bee");
    TestFlier* lifted = MakeFlier<LiftedFlier>({2.5f, 1.5f, 0}, "Mosquito");
    h.Step();
    const Vector3 hero(2.5f, 1.6f, 0);  // goal cell (2, 3)
    EXPECT_EQ(plain->BuildPathFromNpcToPlayer(hero), game::GridPathFinder::Outcome::Found);
    EXPECT_EQ(Describe(plain->CurrentFollow), "[(2.5, 2.5)]");  // from (2, 1)
    // The start is at y 1.5 + 1.12 = 2.62, in row 2. Start and goal cells are left out of a path,
    // so nothing remains between rows 2 and 3; the outcome is still Found, with an empty list
    // rather than none.
    EXPECT_EQ(lifted->BuildPathFromNpcToPlayer(hero), game::GridPathFinder::Outcome::Found);
    EXPECT_EQ(Describe(lifted->CurrentFollow), "[]");  // from (2, 2), next to the goal
}

TEST_F(GridFlierTest, WithoutATileMapItLogsAndNeverMoves) {
    TestFlier* flier = MakeFlier({0, 0, 0});
    h.Step();
    EXPECT_TRUE(h.Log().Contains("Flier: no tile map on an object tagged \"Map\""));
    // With no map the search reports OutsideGrid and leaves CurrentFollow unset, so a caller has
    // to go by the outcome before it uses the path.
    EXPECT_EQ(flier->AStar({1, 1}, {3, 3}, {0, 0}), game::GridPathFinder::Outcome::OutsideGrid);
    EXPECT_EQ(Describe(flier->CurrentFollow), "none");
}

TEST_F(GridFlierTest, TheMoverTakesTheGivenTimeWithAVerticalThatLeads) {
    struct Case {
        const char* name;
        Vector3 from, to;
        Vector3 at40Percent;  // after 3 frames of 1/30 s of a 0.25 s move
    } cases[] = {
        // Same x or same y: a straight line, z included.
        {"straight", {1, 1, 5}, {1, 4, 1}, {1, 2.2f, 3.4f}},
        {"straight along a row", {0, 1, 5}, {2, 1, 1}, {0.8f, 1, 3.4f}},
        // v = (sin(0.4 * pi / 2) + 0.4) / 2 = 0.4938926; z runs at 0 until the end.
        {"curved", {0, 0, 5}, {2, 2, 1}, {0.8f, 0.9877852f, 0}},
    };
    for (const Case& c : cases) {
        TestFlier* flier = MakeFlier(c.from, c.name);
        h.Step();
        // The extra point (9, 9) shows that landing takes off the last element alone. The mover
        // flies to the target it is given, not to a point it reads from the list.
        FlightPath list = Path({{9, 9}, Vector2(c.to)});
        flier->MoveTo(list, c.to, 0.25f);
        EXPECT_TRUE(flier->IsInTimedMovement) << c.name;
        h.Step(3);
        Vector3 p = At(flier);
        EXPECT_NEAR(p.x, c.at40Percent.x, 1e-5f) << c.name;
        EXPECT_NEAR(p.y, c.at40Percent.y, 1e-5f) << c.name;
        EXPECT_NEAR(p.z, c.at40Percent.z, 1e-5f) << c.name;
        h.Step(4);  // 7/30 s < 0.25 s
        EXPECT_TRUE(flier->IsInTimedMovement) << c.name;
        EXPECT_EQ(list->size(), 2u) << c.name;
        // The eighth frame brings the time to 0.267 s. Landing sets the exact target, z included,
        // which matters for the curved move: its z was 0 on the way and has to become 1.
        h.Step();
        EXPECT_EQ(At(flier), c.to) << c.name;
        EXPECT_FALSE(flier->IsInTimedMovement) << c.name;
        EXPECT_EQ(Describe(list), "[(9, 9)]") << c.name;
    }
}

// Chase logic resumes when the first of overlapping moves ends, so two moves can share the one
// waypoint of a list: the second finds it used up and still lands.
TEST_F(GridFlierTest, OverlappingMovesOnOneListBothEnd) {
    TestFlier* flier = MakeFlier({0, 0, 0});
    h.Step();
    FlightPath list = Path({{2, 2}});
    flier->MoveTo(list, {2, 2, 0}, 0.1f);
    h.Step();
    flier->MoveTo(list, {2, 2, 0}, 0.2f);
    // The first move has now counted five frames, 0.167 s of its 0.1 s, and is over; the second
    // has counted four, 0.133 s of 0.2 s, and still runs.
    h.Step(4);
    EXPECT_TRUE(list->empty());
    EXPECT_FALSE(flier->IsInTimedMovement);  // the first move's end clears it
    // The flag is no count of moves: it is already false while one still runs. Code that must know
    // whether the flier is at rest has to ask for the running sequences.
    EXPECT_EQ(flier->RunningSequenceCount(), 1);
    h.Step(4);
    EXPECT_EQ(flier->RunningSequenceCount(), 0);
    EXPECT_FALSE(flier->IsInTimedMovement);
    EXPECT_EQ(At(flier), Vector3(2, 2, 0));
    // The second landing meets an empty list, so the mover has to check before it takes a point
    // off.
    EXPECT_TRUE(list->empty());
}

TEST_F(GridFlierTest, TheMoverTurnsTheFlierToFaceItsTarget) {
    struct Case {
        float scaleX;
        float targetX;
        float expectedScaleX;  // positive faces left
    } cases[] = {
        {1, 3, -1}, {1, -3, 1}, {-2, -3, 2}, {-2, 3, -2}, {1, 0, 1}, {-1, 0, -1},
    };
    for (const Case& c : cases) {
        TestFlier* flier = MakeFlier({0, 0, 0});
        flier->GetTransform()->SetLocalScale({c.scaleX, 1, 1});
        // A null list is allowed: there is then no waypoint to use up. The flier turns within the
        // call itself, since no frame is stepped before the check.
        flier->MoveTo(nullptr, {c.targetX, 1, 0}, 0.1f);
        // Just the sign changes and the size stays: -2 becomes 2 for a target on the left. A
        // target at the same x leaves either facing as it was.
        EXPECT_EQ(flier->GetTransform()->LocalScale().x, c.expectedScaleX)
            << c.scaleX << " towards " << c.targetX;
    }
}

TEST_F(GridFlierTest, OnlyTheBeeMoverStopsWhenItsFlierDies) {
    TestFlier* bee = MakeFlier({0, 0, 0}, "Bee");
    TestFlier* mosquito = MakeFlier<LiftedFlier>({0, 0, 0}, "Mosquito");
    h.Step();
    FlightPath beePath = Path({{2, 2}});
    FlightPath mosquitoPath = Path({{2, 2}});
    bee->MoveTo(beePath, {2, 2, 0}, 0.25f);
    mosquito->MoveTo(mosquitoPath, {2, 2, 0}, 0.25f);
    h.Step(2);
    bee->IS_ALIVE = false;
    mosquito->IS_ALIVE = false;
    // Taken before the next frame, so even one more step of the bee's move after its death would
    // show.
    const Vector3 stopped = At(bee);
    h.Step(10);
    EXPECT_EQ(At(bee), stopped);
    // A mover stopped by death does none of its landing work: the flag stays set and the waypoint
    // stays in the list, so ChaseSteps would go on answering Busy for this flier.
    EXPECT_TRUE(bee->IsInTimedMovement);
    EXPECT_EQ(beePath->size(), 1u);
    EXPECT_EQ(At(mosquito), Vector3(2, 2, 0));
    EXPECT_FALSE(mosquito->IsInTimedMovement);
    EXPECT_TRUE(mosquitoPath->empty());
}

TEST_F(GridFlierTest, FlyBlendsTheVelocityAndMovesByIt) {
    // The blend is damping times the step, 20 * 0.02 = 0.4, towards direction times RunSpeed. From
    // 3.2 towards 8 that gives 3.2 + 0.4 * 4.8 = 5.12; from 2 towards -8 it gives -2. Damping 100
    // would give 2, which is held at 1, so the velocity becomes the target (4 * 0.6, 4 * 0.8).
    struct Case {
        float runSpeed, damping;
        Vector3 velocity;
        Vector2 direction;
        Vector3 velocityAfter;  // after one 0.02 s physics step
    } cases[] = {
        {8, 20, {0, 0, 0}, {1, 0}, {3.2f, 0, 0}},            // blend 0.4 of the way
        {8, 20, {3.2f, 0, 0}, {1, 0}, {5.12f, 0, 0}},        //
        {8, 20, {0, 2, 1}, {0, -1}, {0, -2, 1}},             // z stays, and moves the flier
        {4, 100, {1, 1, 0}, {0.6f, 0.8f}, {2.4f, 3.2f, 0}},  // a blend past 1 takes the target
    };
    for (const Case& c : cases) {
        TestFlier* flier = MakeFlier({1, 1, 0});
        flier->RunSpeed = c.runSpeed;
        flier->GroundDamping = c.damping;
        flier->Velocity = c.velocity;
        // The flag lives in the callback, one for each flier, and lets it fly on a single physics
        // step. Without it the fliers of earlier cases, still in the harness, would fly on during
        // the later ones.
        flier->onPhysicsStep = [direction = c.direction, flown = false](TestFlier& f) mutable {
            if (flown) return;
            flown = true;
            f.Fly(direction);
        };
        h.StepPhysics(1);
        EXPECT_NEAR(flier->Velocity.x, c.velocityAfter.x, 1e-5f);
        EXPECT_NEAR(flier->Velocity.y, c.velocityAfter.y, 1e-5f);
        EXPECT_NEAR(flier->Velocity.z, c.velocityAfter.z, 1e-5f);
        const Vector3 moved = At(flier) - Vector3(1, 1, 0);
        EXPECT_NEAR(moved.x, c.velocityAfter.x * 0.02f, 1e-5f);
        EXPECT_NEAR(moved.y, c.velocityAfter.y * 0.02f, 1e-5f);
        EXPECT_NEAR(moved.z, c.velocityAfter.z * 0.02f, 1e-5f);
    }
}

TEST_F(GridFlierTest, ChasersWithinOneUnitHopApart) {
    // A fixed seed makes the hops the same on every run.
    engine::Random::Seed(7);
    // Two units off in z on purpose: the others are near only when distance is taken in x and y,
    // as 0.707 for Near and 0.9 for Touching.
    TestFlier* self = MakeFlier({0, 0, 2}, "Self");
    TestFlier* near = MakeFlier({0.5f, 0.5f, 0}, "Near");
    TestFlier* touching = MakeFlier({0, -0.9f, 0}, "Touching");
    TestFlier* far = MakeFlier({1, 0, 0}, "Far");  // exactly 1: not nearer than 1
    // The handle outlives its object, which is how a list of chasers comes to hold a dead entry.
    const engine::Handle<game::NPC> gone(MakeFlier({0.1f, 0, 0}, "Gone"));
    engine::Destroy(gone->GetGameObject());
    h.Step();
    using Chasers = std::vector<engine::Handle<game::NPC>>;
    struct Case {
        const char* name;
        Chasers chasers;
        // Each near chaser starts a move of its own, so the number of running sequences is the
        // number of hops. In the last case Near is within reach, but a list of one entry is left
        // alone.
        int hops;
    } cases[] = {
        {"alone", {self}, 0},
        {"one near", {self, near}, 1},
        {"several near, one hop each", {near, self, touching, far}, 2},
        {"a destroyed chaser is passed over", {self, gone}, 0},
        {"a list of one other never spreads", {near}, 0},
    };
    for (const Case& c : cases) {
        // Back to the start, because the hops of the case before have carried it off and the
        // distances would no longer hold.
        self->GetTransform()->SetPosition({0, 0, 2});
        self->SpreadOut(c.chasers);
        EXPECT_EQ(self->RunningSequenceCount(), c.hops) << c.name;
        EXPECT_EQ(self->IsInTimedMovement, c.hops > 0) << c.name;
        h.Step(20);  // 0.5 s: each hop lands within one unit in x and y
        const Vector3 p = At(self);
        EXPECT_LE(std::abs(p.x), 1.0f) << c.name;
        EXPECT_LE(std::abs(p.y), 1.0f) << c.name;
        EXPECT_EQ(self->RunningSequenceCount(), 0) << c.name;
        EXPECT_FALSE(self->IsInTimedMovement) << c.name;
    }
    // While a move runs the chase steps do nothing at all.
    Vector2 cached;
    self->GetTransform()->SetPosition({0, 0, 2});
    // Set by hand, with no move behind it. Near is in the list and would cause a hop, so the count
    // of 0 below shows that Busy is decided before the spreading.
    self->IsInTimedMovement = true;
    EXPECT_EQ(Name(self->ChaseSteps({5, 0, 0}, Chasers{self, near}, 5, cached)),
              Name(FlierChaseStep::Busy));
    EXPECT_EQ(self->RunningSequenceCount(), 0);
}

TEST_F(GridFlierTest, FlightFieldsComeFromSceneData) {
    // The JSON library turns a brace list of pairs that begin with a string into an object and
    // other lists into arrays, so the additional braces make "objects" and "components" arrays of
    // one element. "class" has to match the name given to ENGINE_REGISTER.
    nlohmann::json scene = {
        {"objects",
         {{{"id", "flier"},
           {"name", "Flier"},
           {"components",
            {{{"class", "Tests.Enemies.TestFlier"},
              {"fields",
               {{"RunSpeed", 5}, {"GroundDamping", 7}, {"IsInTimedMovement", true}}}}}}}}}};
    h.LoadSceneFromString("Level", scene.dump());
    auto* flier = engine::GameObject::Find("Flier")->GetComponent<TestFlier>();
    // Read straight after loading, without a step, so the values come from the scene data and not
    // from anything the flier did.
    EXPECT_EQ(flier->RunSpeed, 5);
    EXPECT_EQ(flier->GroundDamping, 7);
    EXPECT_TRUE(flier->IsInTimedMovement);
    // Defaults where the scene is silent.
    EXPECT_EQ(MakeFlier({0, 0, 0})->RunSpeed, 8);
    EXPECT_EQ(MakeFlier({0, 0, 0})->GroundDamping, 20);
}

}  // namespace
