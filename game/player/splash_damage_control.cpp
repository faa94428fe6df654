/*
 * Switches a splash damage box on and off and passes its damage to enemies. SetIsActive stores the
 * flag and raises an event, and the handler added in Start copies the flag to the box collider, so
 * a write made before Start changes the flag alone.
 */
#include "game/player/splash_damage_control.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "game/enemies/npc.hpp"

namespace game {

ENGINE_REGISTER(SplashDamageControl, "Assets.Scripts.CharacterControlling.SplashDamageControl",
                engine::kScriptComponentClassName);

void SplashDamageControl::Reflect(engine::ClassBuilder<SplashDamageControl>& c) {
    using S = SplashDamageControl;
    c.Field("isActive", &S::isActive, engine::Private)
        .Field("PropertyChanged", &S::PropertyChanged)
        .Field("_collider", &S::_collider, engine::Private);
}

void SplashDamageControl::SetIsActive(bool value) {
    isActive = value;
    PropertyChanged.Raise("IsActive");
}

void SplashDamageControl::Start() {
    _collider = GetComponent<engine::BoxCollider2D>();
    PropertyChanged.Add(this, &SplashDamageControl::OnPropertyChanged);
}

void SplashDamageControl::OnPropertyChanged(const std::string& property) {
    if (property != "IsActive") return;
    if (engine::BoxCollider2D* box = _collider.Get()) box->SetEnabled(isActive);
}

void SplashDamageControl::Hit(engine::Collider2D* other) {
    if (!isActive) return;
    // The enemy component is looked up on the touched object itself; an object without one takes
    // no damage.
    if (NPC* npc = other->GetGameObject()->GetComponent<NPC>())
        npc->ApplyDamageWithDelay(SplashDamage, 0);
}

}  // namespace game
