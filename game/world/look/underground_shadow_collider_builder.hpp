#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace game {

// On the tile-map object: sizes a box collider to cover every cell of the map when the level
// starts, from the map's lower-left corner.
class UndergroundShadowColliderBuilder : public engine::ScriptComponent {
    ENGINE_CLASS(UndergroundShadowColliderBuilder)
  public:
    engine::Handle<engine::BoxCollider2D> AttachedCollider;
    // The map's extent in world units.
    float minColliderX = 0;
    float maxColliderX = 0;
    float minColliderY = 0;
    float maxColliderY = 0;

    void Start() override;

  private:
    engine::Handle<engine::Tilemap> _map;
};

}  // namespace game
