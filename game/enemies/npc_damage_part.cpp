/*
 * Switches an attack hit box on and off through its collider. Start finds the collider first and
 * then applies the initial state; after that the owner drives it with SetActive and SetInactive.
 * Both use the same handle, and without a collider they log an error and return.
 */
#include "game/enemies/npc_damage_part.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(NPCDamagePart, "Assets.Scripts.NPC.NPCDamagePart", "Assets.Scripts.NPC.NPC");

void NPCDamagePart::Reflect(engine::ClassBuilder<NPCDamagePart>& c) {
    c.Field("_hitPoints", &NPCDamagePart::_hitPoints, engine::Private);
    c.Field("_damage", &NPCDamagePart::_damage, engine::Private);
    c.Field("_type", &NPCDamagePart::_type, engine::Private);
    c.Field("_collider2D", &NPCDamagePart::_collider2D, engine::Private);
    c.Field("NeedInactiveOnStart", &NPCDamagePart::NeedInactiveOnStart);
    c.Method("SetActive", &NPCDamagePart::SetActive);
    c.Method("SetInactive", &NPCDamagePart::SetInactive);
}

void NPCDamagePart::Start() {
    // This must come before SetInactive, which reads the handle. A collider set in the scene is
    // kept.
    if (!_collider2D) _collider2D = GetComponent<engine::Collider2D>();
    if (NeedInactiveOnStart) SetInactive();
}

void NPCDamagePart::SetActive() {
    engine::Collider2D* collider = _collider2D.Get();
    if (collider == nullptr) {
        engine::Log::Error("NPCDamagePart: no collider on " + Name() + " to switch on");
        return;
    }
    collider->SetEnabled(true);
}

void NPCDamagePart::SetInactive() {
    engine::Collider2D* collider = _collider2D.Get();
    if (collider == nullptr) {
        engine::Log::Error("NPCDamagePart: no collider on " + Name() + " to switch off");
        return;
    }
    collider->SetEnabled(false);
}

}  // namespace game
