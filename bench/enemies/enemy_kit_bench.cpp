// Fifty awake enemies chasing the hero on a 200 x 50 map, headless: one whole frame (its physics
// steps with the enemies' machines, the skeletons, the rest of the frame), and its parts
// measured alone, to show each part's share: the machines' physics-step callbacks (state
// machines and character-controller moves), the physics world's steps (simulation, trigger
// pass, contact callbacks) and the skeletons' updates.
//
// The enemies stand 6.5 to 9.5 units on either side of the hero, where they run at him; every
// 20 frames they are put back there, outside the timing, so every measured frame is a chase.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/physics_world_2d.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/enemies/village_large/village_large_npc.hpp"
#include "game/enemies/village_small/village_small_npc.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

constexpr int kEnemies = 50;
constexpr int kResetFrames = 20;
constexpr float kHeroX = 100;

// Half small enemies, half large ones, awake and chasing.
struct Chase {
    enemy_test::EnemyWorld w{enemy_test::Room(200, 50)};
    std::vector<game::WalkingEnemyKit*> enemies;
    std::vector<game::NPC*> npcs;
    std::vector<engine::Vector3> starts;

    Chase() {
        w.PutHero({kHeroX, 2, 0});
        for (int i = 0; i < kEnemies; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float x =
                kHeroX + side * (6.5f + 3.0f * static_cast<float>(i / 2) / (kEnemies / 2));
            game::NPC* npc = w.SpawnNpc(i % 4 < 2 ? "Village_Small_NPC" : "Village_Large_NPC",
                                        {x, 2, 0}, side < 0);
            auto* kit = dynamic_cast<game::WalkingEnemyKit*>(npc);
            // No forks: a throw then only plays its animation (logged once per enemy).
            if (auto* small = dynamic_cast<game::Village_Small_NPC*>(npc))
                small->ShellTemplate = nullptr;
            w.Wake(npc);
            npcs.push_back(npc);
            enemies.push_back(kit);
            starts.push_back(npc->GetTransform()->Position());
        }
        w.h.StepPhysics(1);
        for (game::NPC* npc : npcs) npc->SetTransition(game::Transition::SawPlayer);
        w.h.StepSeconds(1);  // past the alarm
        Reset();
    }

    void Reset() {
        for (std::size_t i = 0; i < npcs.size(); ++i) {
            npcs[i]->GetTransform()->SetPosition(starts[i]);
            enemies[i]->MovementBlocked = false;
        }
        w.PutHero({kHeroX, 2, 0});
    }

    int Chasing() const {
        int n = 0;
        for (game::WalkingEnemyKit* e : enemies)
            n += e->fsm && e->fsm->CurrentStateID() == game::StateID::ChasingPlayer ? 1 : 0;
        return n;
    }
};

template <class F>
void Run(benchmark::State& state, Chase& chase, F&& part) {
    int frame = 0;
    for (auto _ : state) {
        part();
        if (++frame % kResetFrames == 0) {
            state.PauseTiming();
            chase.Reset();
            state.ResumeTiming();
        }
    }
    state.counters["chasing"] = chase.Chasing();
}

void BM_ChaseFrame(benchmark::State& state) {
    Chase chase;
    Run(state, chase, [&] { chase.w.h.Step(); });
}
BENCHMARK(BM_ChaseFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The physics steps of a frame: 1 / 30 s holds 5 / 3 physics steps of 0.02 s on average.
constexpr int kStepsPer3Frames = 5;

void BM_ChaseMachines(benchmark::State& state) {
    Chase chase;
    int frame = 0;
    Run(state, chase, [&] {
        const int steps = (frame++ % 3 == 0) ? 1 : 2;
        for (int s = 0; s < steps; ++s) {
            for (game::NPC* npc : chase.npcs) npc->FixedUpdate();
        }
    });
    state.counters["steps_per_3_frames"] = kStepsPer3Frames;
}
BENCHMARK(BM_ChaseMachines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_ChasePhysicsWorld(benchmark::State& state) {
    Chase chase;
    int frame = 0;
    Run(state, chase, [&] {
        const int steps = (frame++ % 3 == 0) ? 1 : 2;
        for (int s = 0; s < steps; ++s) engine::PhysicsWorld2D::Get().PhysicsStep(0.02f);
    });
    // What the world delivers each step: trigger overlaps and collisions of the crowd.
    state.counters["contacts"] = engine::PhysicsWorld2D::Get().ContactCount();
}
BENCHMARK(BM_ChasePhysicsWorld)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

void BM_ChaseSkeletons(benchmark::State& state) {
    Chase chase;
    std::vector<engine::SkeletonAnimation*> skeletons;
    for (game::WalkingEnemyKit* e : chase.enemies) skeletons.push_back(e->AnimationSystem.Get());
    Run(state, chase, [&] {
        for (engine::SkeletonAnimation* s : skeletons) s->Update(1.0f / 30.0f);
    });
}
BENCHMARK(BM_ChaseSkeletons)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
