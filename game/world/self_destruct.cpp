/*
 * Schedules the delayed destruction of an object once, in Start; SelfDestroy is only registered
 * and carries no fields.
 */
#include "game/world/self_destruct.hpp"

#include "engine/core/engine.hpp"

namespace game {

ENGINE_REGISTER(SelfDestruct, "Assets.Scripts.AdditionalObjects.SelfDestruct",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(SelfDestroy, "Assets.Scripts.AdditionalObjects.SelfDestroy",
                engine::kScriptComponentClassName);

void SelfDestruct::Reflect(engine::ClassBuilder<SelfDestruct>& c) {
    c.Field("selfdestruct_in", &SelfDestruct::selfdestruct_in);
}

void SelfDestroy::Reflect(engine::ClassBuilder<SelfDestroy>&) {}

void SelfDestruct::Start() {
    // Zero is tested first because a zero delay would otherwise still ask for destruction.
    if (selfdestruct_in != 0) engine::Destroy(GetGameObject(), selfdestruct_in);
}

}  // namespace game
