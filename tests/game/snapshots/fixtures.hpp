#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/npc.hpp"
#include "game/world/interactable_obj.hpp"

// Small registered classes that the snapshot scenarios put on their objects.
namespace snapshot_fixtures {

struct Loot {
    static constexpr bool kSerializable = true;
    ENGINE_CLASS(Loot)
    int Coins = 0;
};

struct Notes {  // a record without the serializable mark
    ENGINE_CLASS(Notes)
    int Lines = 0;
};

// An enemy: derives directly from the enemy base.
class Walker : public game::NPC {
    ENGINE_CLASS(Walker)
  public:
    int Health = 3;
    float Speed = 1.5f;
    std::string Mood = "calm";
    game::NPCtype Kind = game::NPCtype::Small;
    bool IsActive = true;  // DontSaveField
    engine::List<int> Visited;
    engine::Dictionary<std::string, int> Scores;
    engine::Array<float> Weights;
    engine::Shared<Loot> Drop;
    engine::Shared<Notes> Diary;
    engine::Event<> OnDefeated;
    engine::Vector3 Target;
    engine::Handle<engine::GameObject> Buddy;
    engine::List<engine::Handle<engine::GameObject>> Friends;

    // Not registered: what the scenarios observe.
    int serialized = 0;
    int activations = 0;
    void OnSerialize() { ++serialized; }
    void CheckpointActivation() { ++activations; }

    int Cooldown() const { return _cooldown; }
    void SetCooldown(int v) { _cooldown = v; }

    game::NPCtype Type() const override { return Kind; }
    void SetType(game::NPCtype value) override { Kind = value; }
    int HitPoints() const override { return Health; }
    void SetHitPoints(int value) override { Health = value; }
    int Damage() const override { return 1; }
    void SetDamage(int) override {}
    engine::GameObject* Object() const override { return GetGameObject(); }
    float LastDamageTime() const override { return 0; }
    void SetLastDamageTime(float) override {}
    bool CanBounce() const override { return true; }
    void SetTransition(game::Transition) override {}
    void ApplyDamageWithDelay(int damage, float) override { Health -= damage; }
    void MoveFromPlayerRunHit(engine::Vector3) override {}

  private:
    int _cooldown = 2;
};

// An enemy derived through another enemy class: never packed.
class Golem : public Walker {
    ENGINE_CLASS(Golem)
  public:
    int Rage = 1;
};

// A level object.
class Lever : public game::InteractableObj {
    ENGINE_CLASS(Lever)
  public:
    bool isActive = false;
    int activations = 0;
    void Active() override {}
    void Inactive() override {}
    void CheckpointActivation() { ++activations; }
};

// A plain script.
class Counter : public engine::ScriptComponent {
    ENGINE_CLASS(Counter)
  public:
    int Value = 0;
    int AdWatches = 0;  // DontSaveField
};

// A script class the registry does not know.
class Unlisted : public engine::ScriptComponent {
  public:
    int Value = 0;
};

}  // namespace snapshot_fixtures
