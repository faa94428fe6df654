/*
 * Turns trigger contacts of the foot into enemy damage while the component is active, and carries
 * each change of the active flag to the box collider through its own PropertyChanged event.
 */
#include "game/player/damage_foot_controller.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "game/enemies/npc.hpp"

namespace game {

ENGINE_REGISTER(DamageFootController, "Assets.Scripts.CharacterControlling.DamageFootController",
                engine::kScriptComponentClassName);

void DamageFootController::Reflect(engine::ClassBuilder<DamageFootController>& c) {
    using S = DamageFootController;
    c.Field("isActive", &S::isActive, engine::Private)
        .Field("WasHitted", &S::WasHitted)
        .Field("PropertyChanged", &S::PropertyChanged)
        .Field("_collider", &S::_collider, engine::Private);
}

void DamageFootController::SetIsActive(bool value) {
    isActive = value;
    PropertyChanged.Raise("IsActive");
}

void DamageFootController::Start() {
    _collider = GetComponent<engine::BoxCollider2D>();
    // Subscribed only after the collider lookup, so the handler finds _collider filled in; a write
    // of the flag before this point raises the event without reaching the handler.
    PropertyChanged.Add(this, &DamageFootController::OnPropertyChanged);
}

void DamageFootController::OnPropertyChanged(const std::string& property) {
    if (property != "IsActive") return;
    if (engine::BoxCollider2D* box = _collider.Get()) box->SetEnabled(isActive);
}

void DamageFootController::Hit(engine::Collider2D* other) {
    if (!isActive) return;
    NPC* npc = other->GetGameObject()->GetComponent<NPC>();
    // Contacts with objects that have no NPC component of their own leave WasHitted untouched.
    if (npc == nullptr) return;
    npc->ApplyDamageWithDelay(1, 0);
    WasHitted = true;
}

}  // namespace game
