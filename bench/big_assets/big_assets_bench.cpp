// Assets far beyond what a level needs, each loaded (or refused) and torn down once through the
// path the game takes: scene text, the skeleton reader, a Tiled map. Run in the release build:
//   build/release/bench/big_assets/big_assets_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/skeleton/skeleton_data.hpp"
#include "engine/skeleton/skeleton_json.hpp"
#include "engine/testing/harness.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace {

std::string Points(int count, bool concave) {
    std::string points;
    points.reserve(static_cast<std::size_t>(count) * 24);
    for (int i = 0; i < count; ++i) {
        double a = 2 * 3.141592653589793 * i / count;
        double r = concave && i % 2 == 1 ? 50.0 : 100.0;  // a star: every other corner reflex
        if (i > 0) points += ',';
        points +=
            '[' + std::to_string(r * std::cos(a)) + ',' + std::to_string(r * std::sin(a)) + ']';
    }
    return points;
}

// Loads a scene, runs a frame, tears it down.
void LoadAndTearDown(benchmark::State& state, const std::string& scene) {
    for (auto _ : state) {
        engine::testing::Harness h;
        h.LoadSceneFromString("Objects", scene);
        h.Step();
    }
}

// A scene of one static polygon collider.
void PolygonCollider(benchmark::State& state, bool concave) {
    const std::string scene =
        R"({"objects": [{"name": "Ground", "components": [{"class": "Engine.PolygonCollider2D",
        "fields": {"points": [)" +
        Points(static_cast<int>(state.range(0)), concave) + "]}}]}]}";
    LoadAndTearDown(state, scene);
}
void ConvexPolygonCollider(benchmark::State& state) {
    PolygonCollider(state, false);
}
void ConcavePolygonCollider(benchmark::State& state) {
    PolygonCollider(state, true);
}
BENCHMARK(ConvexPolygonCollider)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ConcavePolygonCollider)
    ->Arg(10'000)
    ->Arg(1'000'000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A scene of `count` objects, each the child of the one before when `parented` says so.
template <class Parented>
std::string ObjectScene(int count, Parented parented) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
        if (i > 0) objects += ',';
        objects += "{\"id\": " + std::to_string(i) + ", \"name\": \"O\"";
        if (i > 0 && parented(i)) objects += ", \"parent\": " + std::to_string(i - 1);
        objects += ", \"position\": [1, 2]}";
    }
    return R"({"objects": [)" + objects + "]}";
}

// 200,000 objects, every other one the child of the one before: loaded, a frame, torn down.
void ManyObjects(benchmark::State& state) {
    LoadAndTearDown(
        state, ObjectScene(static_cast<int>(state.range(0)), [](int i) { return i % 2 == 1; }));
}
BENCHMARK(ManyObjects)->Arg(200'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A parent chain as deep as the objects: refused at once past the depth limit.
void DeepChain(benchmark::State& state) {
    LoadAndTearDown(state, ObjectScene(static_cast<int>(state.range(0)), [](int) { return true; }));
}
BENCHMARK(DeepChain)->Arg(1'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A skeleton of 100,000 bones in chains of 10, a slot per bone.
void ManyBones(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string bones = R"({"name": "b0"})", slots;
    for (int i = 1; i < count; ++i) {
        int parent = i % 10 == 0 ? 0 : i - 1;
        bones += ",{\"name\": \"b" + std::to_string(i) + "\", \"parent\": \"b" +
                 std::to_string(parent) + "\", \"x\": 1, \"length\": 1}";
    }
    for (int i = 0; i < count; ++i) {
        if (i > 0) slots += ',';
        slots +=
            "{\"name\": \"s" + std::to_string(i) + "\", \"bone\": \"b" + std::to_string(i) + "\"}";
    }
    const std::string text =
        R"({"skeleton": {"name": "big"}, "bones": [)" + bones + R"(], "slots": [)" + slots + "]}";
    for (auto _ : state) {
        engine::testing::Harness h;
        auto data = engine::SkeletonJson::Read(text, "big.json");
        if (data == nullptr || static_cast<int>(data->bones.size()) != count)
            state.SkipWithError("the skeleton did not load");
    }
}
BENCHMARK(ManyBones)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond);

// A Tiled map of four 2048 x 2048 layers, each a checkerboard of solid cells: read, its
// collision built (or refused), torn down.
void CheckerboardMap(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    std::string rowEven, rowOdd;
    for (int x = 0; x < side; ++x) {
        rowEven += x % 2 == 0 ? "1," : "0,";
        rowOdd += x % 2 == 0 ? "0," : "1,";
    }
    std::string data;
    data.reserve(static_cast<std::size_t>(side) * rowEven.size());
    for (int y = 0; y < side; ++y) data += y % 2 == 0 ? rowEven : rowOdd;
    data.pop_back();
    std::string layers;
    for (int l = 0; l < 4; ++l) {
        if (l > 0) layers += ',';
        layers += R"({"type": "tilelayer", "name": "L)" + std::to_string(l) + R"(", "width": )" +
                  std::to_string(side) + R"(, "height": )" + std::to_string(side) +
                  R"(, "x": 0, "y": 0, "data": [)" + data + "]}";
    }
    const std::string map = R"({"type": "map", "orientation": "orthogonal", "infinite": false,
        "width": )" + std::to_string(side) +
                            R"(, "height": )" + std::to_string(side) +
                            R"(, "tilewidth": 16, "tileheight": 16, "layers": [)" + layers +
                            R"(], "tilesets": [{"firstgid": 1, "name": "T", "tilewidth": 16,
        "tileheight": 16, "image": "Tiles/T.png", "columns": 1}]})";
    for (auto _ : state) {
        engine::testing::Harness h;
        auto* tilemap = h.Create("Map")->AddComponent<engine::Tilemap>();
        if (!tilemap->LoadFromText(map, "checkerboard.tmj"))
            state.SkipWithError("the map did not load");
        h.Step();
    }
}
BENCHMARK(CheckerboardMap)->Arg(256)->Arg(2048)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
