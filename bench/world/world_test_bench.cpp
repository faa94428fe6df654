// One frame of the level "WorldTest" headless with the hero running through it (past the
// mushroom, the dark zone, the slowing dirt and the ice, and back to the start of that stretch
// whenever it reaches the levers' doors), against the same frames with every script component
// switched off: the difference is the game code on top of the engine's physics step, skeletons
// and animators. The counter median_ms is the median frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/audio/audio_module.hpp"
#include "engine/core/component.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/player/fsm_character_control.hpp"

namespace {

constexpr float kStretchStart = 31;
constexpr float kStretchEnd = 72;

void BM_WorldTestFrame(benchmark::State& state) {
    const bool scripts = state.range(0) == 1;
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    engine::AudioModule::Install({.openDevice = false});
    h.GetEngine().SetScreenSize(1920, 1080);
    if (!h.GetEngine().Scenes().LoadSceneNow("WorldTest")) {
        state.SkipWithError("WorldTest does not load");
        return;
    }
    h.Step(3);
    game::FSMCharacterControl* hero = game::FSMCharacterControl::Instance.Get();
    if (hero == nullptr) {
        state.SkipWithError("WorldTest has no hero");
        return;
    }
    engine::Transform* t = hero->GetTransform();
    t->SetPosition({kStretchStart, 2.9f, 0});
    h.Step(3);
    if (!scripts) {
        for (auto& go : engine::Engine::Current().Objects()) {
            for (engine::ScriptComponent* s : go->GetComponents<engine::ScriptComponent>())
                s->SetEnabled(false);
        }
    }
    input.SetAxis("Horizontal", 1);
    std::vector<double> frames;
    frames.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        h.Step();
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
        state.PauseTiming();
        if (t->Position().x > kStretchEnd || t->Position().y < 0) {
            t->SetPosition({kStretchStart, 2.9f, 0});
            hero->Velocity = engine::Vector3::Zero();
        }
        state.ResumeTiming();
    }
    std::nth_element(frames.begin(), frames.begin() + frames.size() / 2, frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
}

BENCHMARK(BM_WorldTestFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
