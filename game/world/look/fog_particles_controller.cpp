/*
 * Looks up the object tagged "Map" once at start and keeps its tile map in _map; without such an
 * object the handle is cleared, no error is logged and the two particle systems are left
 * untouched.
 */
#include "game/world/look/fog_particles_controller.hpp"

#include "engine/core/game_object.hpp"

namespace game {

ENGINE_REGISTER(FogParticlesController, "Assets.Scripts.FogParticlesController",
                engine::kScriptComponentClassName);

void FogParticlesController::Reflect(engine::ClassBuilder<FogParticlesController>& c) {
    c.Field("LowerFogParticleSystem", &FogParticlesController::LowerFogParticleSystem)
        .Field("UpperFogParticleSystem", &FogParticlesController::UpperFogParticleSystem)
        .Field("_map", &FogParticlesController::_map, engine::Private);
}

void FogParticlesController::Start() {
    engine::GameObject* mapObject = engine::GameObject::FindWithTag("Map");
    _map = mapObject != nullptr ? mapObject->GetComponent<engine::Tilemap>() : nullptr;
}

}  // namespace game
