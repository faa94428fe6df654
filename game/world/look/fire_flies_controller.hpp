#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace game {

// Scatters firefly colonies once when the level starts over the positions the follow camera's
// centre can reach: a colony drawn in an empty cell settles one cell below it, one drawn inside
// ground rises above the first empty cell over it.
class FireFliesController : public engine::ScriptComponent {
    ENGINE_CLASS(FireFliesController)
  public:
    engine::Handle<engine::GameObject> FireFlyColonyTemplate;
    // The number of colonies lies in [MinGroupsAmmount, MaxGroupsAmmount).
    int MinGroupsAmmount = 0;
    int MaxGroupsAmmount = 0;

    void Start() override;
    engine::Sequence SpawnColonies();

  private:
    engine::Handle<engine::Tilemap> _map;
};

}  // namespace game
