// Checkpoint snapshot and restore of a level with 500 identified objects, each with three
// script components of ten saved fields.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/containers.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/object_identifier.hpp"
#include "game/foundation/save_load_menu.hpp"

namespace {

enum class Phase { Idle, Chase, Attack };

// Three classes of ten fields: numbers, flags, an enumeration, strings and shared containers.
class Mover : public engine::ScriptComponent {
    ENGINE_CLASS(Mover)
  public:
    float Speed = 1, Acceleration = 2, Jump = 3, Gravity = -9.8f, Damping = 0.5f;
    int Steps = 0, Turns = 0;
    bool Grounded = true, FacingRight = true;
    Phase State = Phase::Idle;
};
ENGINE_REGISTER(Mover, "Bench.Mover", engine::kScriptComponentClassName);
// Lists all ten members: five floats, two ints, two bools and the enumeration. A field added to
// the class needs a line here too, as the members are made known to the engine one by one.
void Mover::Reflect(engine::ClassBuilder<Mover>& c) {
    c.Field("Speed", &Mover::Speed);
    c.Field("Acceleration", &Mover::Acceleration);
    c.Field("Jump", &Mover::Jump);
    c.Field("Gravity", &Mover::Gravity);
    c.Field("Damping", &Mover::Damping);
    c.Field("Steps", &Mover::Steps);
    c.Field("Turns", &Mover::Turns);
    c.Field("Grounded", &Mover::Grounded);
    c.Field("FacingRight", &Mover::FacingRight);
    c.Field("State", &Mover::State);
}

class Fighter : public engine::ScriptComponent {
    ENGINE_CLASS(Fighter)
  public:
    int HitPoints = 3, Damage = 1, Combo = 0, Kills = 0;
    float Cooldown = 0.2f, LastHit = 0;
    bool Dead = false, Stunned = false;
    std::string Weapon = "sword";
    // Nothing here adds elements to this list, nor to the two containers of Looter, so the timings
    // cover handling containers, not copying long contents.
    engine::List<int> Hits;
};
ENGINE_REGISTER(Fighter, "Bench.Fighter", engine::kScriptComponentClassName);
void Fighter::Reflect(engine::ClassBuilder<Fighter>& c) {
    c.Field("HitPoints", &Fighter::HitPoints);
    c.Field("Damage", &Fighter::Damage);
    c.Field("Combo", &Fighter::Combo);
    c.Field("Kills", &Fighter::Kills);
    c.Field("Cooldown", &Fighter::Cooldown);
    c.Field("LastHit", &Fighter::LastHit);
    c.Field("Dead", &Fighter::Dead);
    c.Field("Stunned", &Fighter::Stunned);
    c.Field("Weapon", &Fighter::Weapon);
    c.Field("Hits", &Fighter::Hits);
}

class Looter : public engine::ScriptComponent {
    ENGINE_CLASS(Looter)
  public:
    int Coins = 3, Souls = 5, Keys = 0;
    float Magnet = 1;
    bool Opened = false, Locked = true;
    std::string Drop = "coin", Sound = "Open";
    engine::Dictionary<std::string, int> Counts;
    engine::Array<float> Weights;
};
ENGINE_REGISTER(Looter, "Bench.Looter", engine::kScriptComponentClassName);
void Looter::Reflect(engine::ClassBuilder<Looter>& c) {
    c.Field("Coins", &Looter::Coins);
    c.Field("Souls", &Looter::Souls);
    c.Field("Keys", &Looter::Keys);
    c.Field("Magnet", &Looter::Magnet);
    c.Field("Opened", &Looter::Opened);
    c.Field("Locked", &Looter::Locked);
    c.Field("Drop", &Looter::Drop);
    c.Field("Sound", &Looter::Sound);
    c.Field("Counts", &Looter::Counts);
    c.Field("Weights", &Looter::Weights);
}

// With three components of ten fields each, one snapshot covers 500 * 30 = 15,000 fields.
constexpr int kObjects = 500;

// Builds the level once per benchmark run, outside the timed loop. The menu pointer refers to a
// component created through the harness, so it is used only while this struct lives.
struct Level {
    engine::testing::Harness h;
    game::SaveLoadMenu* menu = nullptr;

    Level() {
        for (int i = 0; i < kObjects; ++i) {
            engine::GameObject* go = h.Create("Enemy " + std::to_string(i));
            go->GetTransform()->SetPosition({static_cast<float>(i), 1, 0});
            go->AddComponent<game::ObjectIdentifier>()->templateName = "Enemies/Enemy";
            go->AddComponent<Mover>();
            go->AddComponent<Fighter>();
            go->AddComponent<Looter>();
        }
        menu = h.Create("Menu")->AddComponent<game::SaveLoadMenu>();
        // Must come after all objects are created. It also leaves a snapshot behind, which
        // Restore500Objects relies on: that benchmark never saves before its first load.
        menu->SaveGame(false);  // gives every object its id
        h.Log().Clear();
    }
};

void Snapshot500Objects(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        // Nothing changes or steps the level between iterations, so each save meets the same
        // objects and values.
        level.menu->SaveGame(false);
        // Keeps the log from growing with the number of iterations. The clearing is inside the
        // loop, so its cost is part of the reported time.
        level.h.Log().Clear();
    }
    // Makes the report give objects per second: 10 iterations count as 5,000 items.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(Snapshot500Objects)->Unit(benchmark::kMicrosecond);

void Restore500Objects(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        // Loads the one snapshot taken by the constructor again and again; no save happens in
        // between.
        level.menu->LoadGame(false);
        level.h.Log().Clear();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(Restore500Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
