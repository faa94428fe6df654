// Fifty awake enemies of every walking kind, the village's and those of the ice, desert and dark
// woods, around the hero on a 200 x 50 map, headless: one whole frame (physics steps with the
// machines, the skeletons, the rest of the frame), and the enemies' own callbacks alone (their
// machines, moves, throws, charges and beams).
//
// The kinds take turns along the line of enemies; each stands 4 to 9.5 units from the hero, on
// either side, where the village enemies chase him and strike, a bear walks at him or charges, a
// golem runs at him or punches and a crystal fires its beam. Every 20 frames they are put back,
// outside the timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "game/enemies/enemy_kit.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

constexpr int kEnemies = 50;
constexpr int kResetFrames = 20;
constexpr float kHeroX = 100;
// The kinds in the mix, one after the other.
const char* const kKinds[] = {"Village_Small_NPC", "Village_Large_NPC", "WinterBear",
                              "Wasteland_Golem_Large", "WinterCrystal", "Caterspillar",
                              "DarkWoodEnemy"};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

struct Mix {
    enemy_test::EnemyWorld w{enemy_test::Room(200, 50)};
    std::vector<game::NPC*> npcs;
    std::vector<engine::Vector3> starts;

    Mix() {
        // Out of their sight first: they stand on the ground (a controller that has never moved
        // counts as airborne, and a walker rebuilds its path on every step while airborne).
        w.PutHero({kHeroX, 40, 0});
        for (int i = 0; i < kEnemies; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float x =
                kHeroX + side * (4.0f + 5.5f * static_cast<float>(i / 2) / (kEnemies / 2));
            // Facing the hero, the bottom of its own box on the floor.
            game::NPC* npc = w.SpawnNpc(kKinds[(i / 2) % kKindCount], {x, 2, 0}, side < 0);
            w.Wake(npc);
            npcs.push_back(npc);
            starts.push_back(npc->GetTransform()->Position());
        }
        w.h.StepSeconds(0.5f);
        w.PutHero({kHeroX, 2, 0});
        w.h.StepSeconds(2);
        Reset();
    }

    void Reset() {
        for (std::size_t i = 0; i < npcs.size(); ++i) {
            npcs[i]->GetTransform()->SetPosition(starts[i]);
            npcs[i]->SetHitPoints(100);
        }
        w.PutHero({kHeroX, 2, 0});
    }

    int Awake() const {
        int n = 0;
        for (game::NPC* npc : npcs) n += dynamic_cast<game::EnemyKit*>(npc)->IsActive ? 1 : 0;
        return n;
    }
};

template <class F>
void Run(benchmark::State& state, Mix& mix, F&& part) {
    int frame = 0;
    for (auto _ : state) {
        part();
        if (++frame % kResetFrames == 0) {
            state.PauseTiming();
            mix.Reset();
            state.ResumeTiming();
        }
    }
    state.counters["awake"] = mix.Awake();
}

void BM_MixFrame(benchmark::State& state) {
    Mix mix;
    Run(state, mix, [&] { mix.w.h.Step(); });
}
BENCHMARK(BM_MixFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The enemies' callbacks of a frame: 5 physics steps per 3 frames of 1 / 30 s, and the frame
// updates (the golem's, and the per-frame machines of the caterpillar and dark-wood enemy).
void BM_MixCallbacks(benchmark::State& state) {
    Mix mix;
    int frame = 0;
    Run(state, mix, [&] {
        const int steps = (frame++ % 3 == 0) ? 1 : 2;
        for (int s = 0; s < steps; ++s) {
            for (game::NPC* npc : mix.npcs) npc->FixedUpdate();
        }
        for (game::NPC* npc : mix.npcs) npc->Update();
    });
}
BENCHMARK(BM_MixCallbacks)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
