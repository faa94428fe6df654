// The fliers' grid search: one search running into the iteration limit on maps of growing size, one
// way round a wall on a 200 x 50 level, and the worst physics step of a swarm, when 50 chasers
// rebuild their way to the hero at once. The search must finish well inside a 20 ms step.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/enemies/grid_flier.hpp"
#include "game/enemies/grid_path_finder.hpp"
#include "tests/game/enemies/inert_npc.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;
using game::GridPathFinder;

std::string MapText(const std::vector<std::string>& rows) {
    std::string data;
    for (const std::string& row : rows)
        for (char c : row) data += (data.empty() ? "" : ",") + std::string(c == '#' ? "1" : "0");
    const std::string w = std::to_string(rows[0].size()), h = std::to_string(rows.size());
    return R"({"orientation": "orthogonal", "width": )" + w + R"(, "height": )" + h +
           R"(, "tilewidth": 32, "tileheight": 32, "layers": [{"type": "tilelayer", "name": "Ground", "width": )" +
           w + R"(, "height": )" + h + R"(, "data": [)" + data + "]}]}";
}

engine::Tilemap* MakeMap(engine::testing::Harness& h, const std::vector<std::string>& rows) {
    engine::GameObject* go = h.Create("Map");
    go->SetTag("Map");
    auto* map = go->AddComponent<engine::Tilemap>();
    map->LoadFromText(MapText(rows), "bench map");
    return map;
}

constexpr int kWidth = 200;
constexpr int kHeight = 50;

// Ground 8 rows deep, walls 22 rows high every 25 columns, floating ledges; rows top first.
std::vector<std::string> LevelRows() {
    std::vector<std::string> rows(kHeight, std::string(kWidth, '.'));
    auto set = [&](int x, int y) {
        rows[static_cast<std::size_t>(kHeight - 1 - y)][static_cast<std::size_t>(x)] = '#';
    };
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < 8; ++y) set(x, y);
    for (int x = 12; x < kWidth; x += 25)
        for (int y = 8; y < 30; ++y) set(x, y);
    for (int i = 0; i < 12; ++i)
        for (int x = 0; x < 6; ++x) set(4 + i * 16 + x, 14 + (i % 4) * 5);
    return rows;
}

// An open map of the given size with a goal walled in next to the start: the search floods the
// open cells round the wall until it runs into the limit. (A goal off the map, or too far to reach
// within the limit, is given up at once.)
void SearchAgainstTheLimit(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), hgt = static_cast<int>(state.range(1));
    engine::testing::Harness h;
    std::vector<std::string> rows(static_cast<std::size_t>(hgt), std::string(w, '.'));
    const int gx = w / 2 + 4, gy = hgt / 2;
    for (int y = gy - 1; y <= gy + 1; ++y)
        for (int x = gx - 1; x <= gx + 1; ++x)
            if (x != gx || y != gy)
                rows[static_cast<std::size_t>(hgt - 1 - y)][static_cast<std::size_t>(x)] = '#';
    engine::Tilemap* map = MakeMap(h, rows);
    GridPathFinder finder;
    const Vector2 start(static_cast<float>(w / 2), static_cast<float>(hgt / 2));
    const Vector2 goal(static_cast<float>(gx), static_cast<float>(gy));
    int gaveUp = 0;
    for (auto _ : state) {
        GridPathFinder::Result r = finder.Search(*map, start, goal, {0, 0});
        gaveUp += r.outcome == GridPathFinder::Outcome::GaveUp ? 1 : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["expansions"] = finder.LastIterations();
    state.counters["gave_up"] = benchmark::Counter(gaveUp, benchmark::Counter::kAvgIterations);
}
BENCHMARK(SearchAgainstTheLimit)
    ->Args({50, 20})
    ->Args({200, 50})
    ->Args({1000, 200})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Over a wall of the level: the way is found inside the limit.
void SearchOverAWall(benchmark::State& state) {
    engine::testing::Harness h;
    engine::Tilemap* map = MakeMap(h, LevelRows());
    GridPathFinder finder;
    std::size_t cells = 0;
    GridPathFinder::Outcome outcome = GridPathFinder::Outcome::NoPath;
    for (auto _ : state) {
        GridPathFinder::Result r = finder.Search(*map, {33, 26}, {41, 27}, {0, 0});
        cells = r.cells.size();
        outcome = r.outcome;
        benchmark::DoNotOptimize(r);
    }
    if (outcome != GridPathFinder::Outcome::Found) state.SkipWithError("no way over the wall");
    state.counters["path_cells"] = static_cast<double>(cells);
    state.counters["expansions"] = finder.LastIterations();
}
BENCHMARK(SearchOverAWall)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

class BenchFlier : public game::tests::InertNpc, public game::GridFlier {
  public:
    BenchFlier() : GridFlier(*this, {0.0f, nullptr}) {}
};

// 50 fliers spread over the level each rebuild their way to the hero (search and waypoints):
// what one physics step costs when the whole swarm rebuilds together.
void FiftyFliersRebuild(benchmark::State& state) {
    engine::testing::Harness h;
    MakeMap(h, LevelRows());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> x(1.0f, kWidth - 1.0f), y(9.0f, 45.0f);
    std::vector<BenchFlier*> fliers;
    for (int i = 0; i < 50; ++i) {
        engine::GameObject* go = h.Create("Flier");
        go->GetTransform()->SetPosition({x(rng), y(rng), 0});
        fliers.push_back(go->AddComponent<BenchFlier>());
        fliers.back()->FindMap();
    }
    const Vector3 hero(100.5f, 8.5f, 0);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (BenchFlier* f : fliers)
            found += f->BuildPathFromNpcToPlayer(hero) == GridPathFinder::Outcome::Found ? 1 : 0;
    }
    state.counters["found"] = found;
    state.counters["per_flier"] = benchmark::Counter(
        50, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(FiftyFliersRebuild)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
