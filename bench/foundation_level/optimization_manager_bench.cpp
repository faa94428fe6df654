// The distance activation's physics step on levels with many enemies and souls: with the hero
// walking to and fro, so that a band of them switches each step (the switches wake and put to
// sleep their components), and with the hero standing, when the step only measures. The step's
// own work allocates nothing; the counter allocs_per_step shows what a step allocates.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/optimization_manager.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/coin_soul.hpp"
#include "tests/game/enemies/inert_npc.hpp"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// The counting operator new below pairs malloc with free; GCC, seeing the replaced operators
// inlined into a static initialiser, takes them for a mismatched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class BenchEnemy : public game::tests::InertNpc {
    ENGINE_CLASS(BenchEnemy)
  public:
    BenchEnemy() : InertNpc(/*bounces=*/true) {}
};

}  // namespace

ENGINE_REGISTER(BenchEnemy, "Bench.BenchEnemy", "Assets.Scripts.NPC.NPC");
void BenchEnemy::Reflect(engine::ClassBuilder<BenchEnemy>&) {}

namespace {

// `count` enemies and as many souls, one every 0.5 units along the level; the hero walks 1 unit
// a step (range 1 = 1) or stands in the middle.
void BM_DistanceActivationStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool walking = state.range(1) == 1;
    engine::testing::Harness h;
    engine::GameObject* hero = h.Create("Hero");
    hero->SetTag("Player");
    hero->AddComponent<game::FSMCharacterControl>();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* enemy = h.Create("Enemy");
        enemy->SetTag("NPC");
        enemy->GetTransform()->SetPosition({0.5f * i, 1, 0});
        enemy->AddComponent<BenchEnemy>();
        engine::GameObject* soul = h.Create("Soul");
        soul->SetTag("Soul");
        soul->GetTransform()->SetPosition({0.5f * i + 0.25f, 3, 0});
        soul->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
        soul->AddComponent<game::CoinSoul>();
    }
    auto* manager = h.Create("Optimizer")->AddComponent<game::OptimizationManager>();
    h.Step();

    engine::Transform* heroTransform = hero->GetTransform();
    const float length = 0.5f * count;
    float x = walking ? 0 : 0.25f * count;
    float step = walking ? 1 : 0;
    heroTransform->SetPosition({x, 0, 0});
    manager->FixedUpdate();  // the first switches happen outside the measure
    long allocations = 0;
    for (auto _ : state) {
        x += step;
        if (x > length || x < 0) step = -step;
        heroTransform->SetPosition({x, 0, 0});
        const long before = g_allocations.load(std::memory_order_relaxed);
        manager->FixedUpdate();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["watched"] =
        static_cast<double>(manager->Npcs().Count() + manager->Coins().Count());
}
BENCHMARK(BM_DistanceActivationStep)
    ->ArgNames({"objects", "walking"})
    ->ArgsProduct({{100, 500, 2000}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
