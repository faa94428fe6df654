/*
 * Breaks the ice on the hero's first touch, from either the enter or the stay event; _broken keeps
 * later touches from repeating it.
 */
#include "game/world/breakable_ice.hpp"

#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"

namespace game {

ENGINE_REGISTER(BreakableIce, "Assets.Scripts.AdditionalObjects.BreakableIce",
                engine::kScriptComponentClassName);

void BreakableIce::Reflect(engine::ClassBuilder<BreakableIce>& c) {
    c.Field("ParticleSystem", &BreakableIce::ParticleSystem)
        .Field("_broken", &BreakableIce::_broken, engine::Private);
    c.Method("Break", &BreakableIce::Break);
}

void BreakableIce::Touch(engine::Collider2D* other) {
    if (!_broken && other->GetGameObject()->CompareTag("GameController")) Break();
}

void BreakableIce::Break() {
    _broken = true;
    // The effect must leave the ice's hierarchy before the ice is switched off, or it would be
    // inactive along with its parent.
    if (engine::GameObject* effect = ParticleSystem.Get()) {
        effect->GetTransform()->SetParent(nullptr, true);
        effect->SetActive(true);
    }
    GetGameObject()->SetActive(false);
}

}  // namespace game
