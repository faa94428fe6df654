#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace game {

// Keeps a level cheap to run: every physics step it switches the watched enemies and coin souls
// on within ActivationDistance of the hero (in the plane) and off beyond it. The watched lists
// are the enemies (not damage parts) and souls active when the level starts, rebuilt after every
// checkpoint restore; what appears in between waits for the next rebuild. Destroyed entries and
// collected souls are passed over.
class OptimizationManager : public engine::ScriptComponent {
    ENGINE_CLASS(OptimizationManager)
  public:
    static constexpr float ActivationDistance = 20;  // world units
    static constexpr const char* NpcTag = "NPC";

    void Start() override;
    void FixedUpdate() override;

    void UpdateLists();
    // After a checkpoint restore (only when the manager's object is part of the snapshot).
    void CheckpointActivation();

    const engine::List<engine::Handle<engine::Transform>>& Npcs() const { return _npcs; }
    const engine::List<engine::Handle<engine::Transform>>& Coins() const { return _coins; }

  private:
    void SwitchByDistance(const engine::List<engine::Handle<engine::Transform>>& watched,
                          engine::Vector2 hero, bool souls);
    // A tagged object without an enemy is a scene fault, reported once per object.
    void ReportWithoutEnemy(engine::GameObject* object);

    engine::List<engine::Handle<engine::Transform>> _npcs;
    engine::List<engine::Handle<engine::Transform>> _coins;
    std::vector<engine::Handle<engine::GameObject>> _reportedWithoutEnemy;
    bool _reportedNoHero = false;
};

}  // namespace game
