#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace game {

// Holds a level's two fog layers; the fog itself is the particle systems' own settings.
class FogParticlesController : public engine::ScriptComponent {
    ENGINE_CLASS(FogParticlesController)
  public:
    engine::Handle<engine::ParticleSystem> LowerFogParticleSystem;
    engine::Handle<engine::ParticleSystem> UpperFogParticleSystem;

    void Start() override;

  private:
    engine::Handle<engine::Tilemap> _map;
};

}  // namespace game
