// 2D physics on a 200 x 50 level map: ray casts, character controller moves, a whole physics
// step, and building the map's collision geometry.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "engine/tilemap/tilemap_collider_2d.hpp"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 50;

// A level: ground 8 to 12 cells deep with gaps every 25 cells, floating ledges, walls and a
// ceiling band with holes; rows top first, as the file stores them.
std::vector<std::string> LevelRows() {
    std::vector<std::string> rows(kHeight, std::string(kWidth, '.'));
    auto set = [&](int x, int y) {
        rows[static_cast<std::size_t>(kHeight - 1 - y)][static_cast<std::size_t>(x)] = '#';
    };
    for (int x = 0; x < kWidth; ++x) {
        if (x % 25 >= 21) continue;  // gaps
        int depth = 8 + (x / 7) % 5;
        for (int y = 0; y < depth; ++y) set(x, y);
    }
    for (int i = 0; i < 12; ++i)
        for (int x = 0; x < 6; ++x) set(8 + i * 16 + x, 16 + (i % 4) * 4);  // ledges
    for (int i = 0; i < 6; ++i)
        for (int y = 12; y < 20; ++y) set(15 + i * 33, y);  // walls
    for (int x = 0; x < kWidth; ++x)
        if (x % 10 < 7) set(x, kHeight - 1);  // ceiling band
    return rows;
}

std::string LevelText() {
    std::string data;
    for (const std::string& row : LevelRows())
        for (char c : row) data += (data.empty() ? "" : ",") + std::string(c == '#' ? "1" : "0");
    return R"({"orientation": "orthogonal", "width": 200, "height": 50, "tilewidth": 32, "tileheight": 32,
               "layers": [{"type": "tilelayer", "name": "Ground", "width": 200, "height": 50, "data": [)" +
           data + "]}]}";
}

engine::Tilemap* MakeLevel(engine::testing::Harness& h) {
    engine::GameObject* go = h.Create("Map");
    go->SetTag("Map");
    auto* map = go->AddComponent<engine::Tilemap>();
    map->LoadFromText(LevelText(), "bench level");
    return map;
}

struct Ray {
    engine::Vector2 origin, direction;
    float length;
};

// The probes game code casts: short wall probes, ledge probes down, sight lines.
std::vector<Ray> GameRays() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0.0f, kWidth), y(8.0f, 30.0f), unit(-1.0f, 1.0f);
    std::vector<Ray> rays;
    for (int i = 0; i < 1000; ++i) {
        engine::Vector2 o(x(rng), y(rng));
        switch (i % 4) {
            case 0:
                rays.push_back({o, {unit(rng) < 0 ? -1.0f : 1.0f, 0}, 0.4f});
                break;
            case 1:
                rays.push_back({o, {0, -1}, 2.0f});
                break;
            case 2:
                rays.push_back({o, {0, -1}, 100.0f});
                break;
            default:
                rays.push_back({o, {unit(rng), unit(rng)}, 12.0f});
                break;
        }
    }
    return rays;
}

// 1,000 ray casts per iteration against the map; "per_ray" is the time of one.
void Raycasts1000OnMap(benchmark::State& state) {
    engine::testing::Harness h;
    MakeLevel(h);
    h.Step();
    auto rays = GameRays();
    const engine::LayerMask map = engine::Layers::GetMask({"Map"});
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays)
            hits += engine::Physics2D::Raycast(r.origin, r.direction, r.length, map) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    state.counters["per_ray"] = benchmark::Counter(
        1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Raycasts1000OnMap)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// 50 controllers standing on the ground across the level, each walking one physics step's worth
// (0.1 to and fro) with gravity: the 50 moves of one step.
struct Walkers {
    std::vector<engine::CharacterController2D*> controllers;
    explicit Walkers(engine::testing::Harness& h) {
        for (int i = 0; i < 50; ++i) {
            engine::GameObject* go = h.Create("Enemy");
            float x = 2.0f + static_cast<float>(i % 10) * 1.8f + static_cast<float>(i / 10) * 25.0f;
            go->GetTransform()->SetPosition({x, 14.0f, 0});
            go->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 1.6f});
            controllers.push_back(go->AddComponent<engine::CharacterController2D>());
        }
        for (int i = 0; i < 100; ++i)
            for (auto* c : controllers) c->Move({0, -0.2f, 0});  // land
    }
};

void FiftyControllerMoves(benchmark::State& state) {
    engine::testing::Harness h;
    h.SetFrameDelta(0.02f);
    MakeLevel(h);
    Walkers walkers(h);
    h.Step();
    float dir = 1;
    for (auto _ : state) {
        for (auto* c : walkers.controllers) c->Move({0.1f * dir, -25.0f * 0.02f * 0.02f, 0});
        dir = -dir;
    }
    int grounded = 0;
    for (auto* c : walkers.controllers) grounded += c->IsGrounded() ? 1 : 0;
    state.counters["grounded"] = grounded;
}
BENCHMARK(FiftyControllerMoves)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// A whole physics step of the engine with those 50 controllers moving in FixedUpdate: the
// callbacks, the moves, the simulation, the trigger pass and the contact dispatch.
class Patrol : public engine::ScriptComponent {
  public:
    engine::CharacterController2D* controller = nullptr;
    float dir = 1;
    void FixedUpdate() override {
        controller->Move({0.1f * dir, -25.0f * 0.02f * 0.02f, 0});
        dir = -dir;
    }
};

void FiftyControllersPhysicsStep(benchmark::State& state) {
    engine::testing::Harness h;
    h.SetFrameDelta(0.02f);
    MakeLevel(h);
    Walkers walkers(h);
    for (auto* c : walkers.controllers) c->GetGameObject()->AddComponent<Patrol>()->controller = c;
    h.Step(2);
    for (auto _ : state) h.StepPhysics(1);
}
BENCHMARK(FiftyControllersPhysicsStep)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Building the map's collision geometry: the merge and the simulation's shapes.
void BuildMapGeometry(benchmark::State& state) {
    engine::testing::Harness h;
    std::vector<bool> solid(static_cast<std::size_t>(kWidth * kHeight));
    auto rows = LevelRows();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            solid[static_cast<std::size_t>(y * kWidth + x)] =
                rows[static_cast<std::size_t>(kHeight - 1 - y)][static_cast<std::size_t>(x)] == '#';
    auto* collider = h.Create("Collision")->AddComponent<engine::TilemapCollider2D>();
    for (auto _ : state) collider->SetCells(solid, kWidth, kHeight, {1, 1});
    int tiles = 0;
    for (bool s : solid) tiles += s ? 1 : 0;
    state.counters["solid_tiles"] = tiles;
    state.counters["shapes"] = collider->ShapeCount();
}
BENCHMARK(BuildMapGeometry)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The whole load: reading the file's text, the tile data and the geometry.
void LoadMapFromText(benchmark::State& state) {
    engine::testing::Harness h;
    std::string text = LevelText();
    auto* map = h.Create("Map")->AddComponent<engine::Tilemap>();
    for (auto _ : state) {
        map->LoadFromText(text, "bench level");
        h.Step();  // removes the colliders the previous load replaced
    }
}
BENCHMARK(LoadMapFromText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
