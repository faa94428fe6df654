// Submitting a level frame with the look of a world: a tile map in view, four parallax layers
// that follow the camera, two fog layers and firefly colonies (culling, sorting and building
// the draw commands; no rasterising).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"

namespace {

// Shared machines are noisy: the best repetition says what the code can do.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

// The Dark Woods level: darkness on the tiles, four layers, fog, fireflies, lightning, webs,
// a vine and light rays.
void BM_SubmitLookLevel(benchmark::State& state) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    h.GetEngine().SetScreenSize(1920, 1080);
    h.GetEngine().Scenes().LoadSceneNow("LookTest");
    h.StepSeconds(3);  // the fog and the fireflies have filled in
    engine::RenderModule& m = engine::RenderModule::Get();
    for (auto _ : state) {
        const engine::FrameCommands& f = m.Submit(1920, 1080);
        benchmark::DoNotOptimize(f.vertices.data());
    }
    state.counters["items"] = m.LastStats().items;
    state.counters["drawCalls"] = m.LastStats().drawCommands;
}
BENCHMARK(BM_SubmitLookLevel)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

}  // namespace
