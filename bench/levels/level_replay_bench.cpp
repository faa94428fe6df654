// The busiest level of each chapter headless, its stored track replayed from the start to the win
// screen: the time of each frame (the engine's whole step), reported as median and 99th
// percentile. Goal: median <= 0.33 ms. Arguments: chapter, level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "tests/game/levels/level_run.hpp"

namespace {

void BM_BusiestLevelReplay(benchmark::State& state) {
    const int chapter = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(1));
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        const auto track =
            level_test::LevelRun::LoadTrack(level_test::LevelRun::SceneName(chapter, level));
        level_test::LevelRun run(chapter, level, track.Seed, track.FrameDelta, track.LaunchedFor);
        if (!run.Started() || track.Frames == 0) {
            state.SkipWithError("the level or its track did not load");
            return;
        }
        game::InputTrack::Player player(track);
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        while (!player.Done(run.Frame()) && !run.Won()) {
            player.Apply(run.Frame(), run.input);
            const auto t0 = std::chrono::steady_clock::now();
            run.Step();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count());
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (!run.Won()) state.SkipWithError("the replay did not reach the win screen");
    }
    std::sort(frames.begin(), frames.end());
    if (frames.empty()) return;
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["max_ms"] = frames.back();
}

}  // namespace

// The level with the most enemies and objects of each chapter.
BENCHMARK(BM_BusiestLevelReplay)
    ->Args({1, 9})
    ->Args({2, 9})
    ->Args({3, 9})
    ->Args({4, 8})
    ->Args({5, 9})
    ->ArgNames({"chapter", "level"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
