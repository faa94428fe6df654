// Engine overhead: frame callbacks, sequence resumption, field access by name.
#include <benchmark/benchmark.h>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/testing/harness.hpp"

namespace {

class Ticker : public engine::ScriptComponent {
    ENGINE_CLASS(Ticker)
  public:
    float Speed = 1;
    int ticks = 0;
    void Update() override { ++ticks; }
    engine::Sequence Loop() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
};
ENGINE_REGISTER(Ticker, "Bench.Ticker", engine::kScriptComponentClassName);
void Ticker::Reflect(engine::ClassBuilder<Ticker>& c) {
    c.Field("Speed", &Ticker::Speed);
}

// One frame of 2,000 objects with a frame callback each; the figure per object is the time / 2000.
void FrameOf2000Objects(benchmark::State& state) {
    engine::testing::Harness h;
    for (int i = 0; i < 2000; ++i) h.Create("T")->AddComponent<Ticker>();
    h.Step();
    for (auto _ : state) h.Step();
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(FrameOf2000Objects)->Unit(benchmark::kMicrosecond);

// 10,000 sequences waiting for the next frame; one frame resumes them all.
void Resume10000Sequences(benchmark::State& state) {
    engine::testing::Harness h;
    auto* host = h.Create("Host")->AddComponent<Ticker>();
    host->SetEnabled(false);  // only the sequences run
    for (int i = 0; i < 10000; ++i) host->StartSequence(host->Loop());
    h.Step();
    for (auto _ : state) h.Step();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(Resume10000Sequences)->Unit(benchmark::kMicrosecond);

void FieldReadByName(benchmark::State& state) {
    engine::testing::Harness h;
    auto* t = h.Create("T")->AddComponent<Ticker>();
    const engine::ClassInfo* info = t->Class();
    for (auto _ : state) benchmark::DoNotOptimize(info->Get(t, "Speed"));
}
BENCHMARK(FieldReadByName);

void FieldWriteByName(benchmark::State& state) {
    engine::testing::Harness h;
    auto* t = h.Create("T")->AddComponent<Ticker>();
    const engine::ClassInfo* info = t->Class();
    engine::Value v(2.5);
    for (auto _ : state) benchmark::DoNotOptimize(info->Set(t, "Speed", v));
}
BENCHMARK(FieldWriteByName);

}  // namespace
