#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"

namespace game {

// Runs a travelling sine wave along the top row of a water mesh (the vertices at its largest z,
// at least 0): each rises to (sin(y x Wideness - t x Speed) + 1) x HeightCoefficient, t in game
// seconds, so the wave pauses with the game.
class WaterMeshDeformer : public engine::ScriptComponent {
    ENGINE_CLASS(WaterMeshDeformer)
  public:
    float Wideness = 20;  // radians per world unit
    float Speed = 11;     // radians per second
    float HeightCoefficient = 0.14f;
    engine::MeshRef Mesh;
    engine::Handle<engine::MeshRenderer> Renderer;
    engine::List<int> indexes;

    void Start() override;
    void Update() override;

  private:
    float _zMax = 0;
};

}  // namespace game
