#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/material.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace game {

// On the tile-map object of a dark level: hands the hero's body position to the map's material
// ("_FirstPosition") every frame, so that the tiles are lit only around him.
class DarkWoodDarkness : public engine::ScriptComponent {
    ENGINE_CLASS(DarkWoodDarkness)
  public:
    void Start() override;
    void Update() override;

    // What the map draws with: the renderer's own material, else the asset the map names.
    engine::Material* MapMaterial();

  private:
    engine::Handle<engine::Tilemap> _map;
    engine::Vector2 _pos;
    bool _reportedNoHero = false;
    bool _reportedNoMaterial = false;
};

}  // namespace game
