#include "game/enemies/activation_helper.hpp"

namespace game {

ENGINE_REGISTER(ActivationHelper, "Assets.Scripts.NPC.ActivationHelper",
                engine::kScriptComponentClassName);

void ActivationHelper::Reflect(engine::ClassBuilder<ActivationHelper>& c) {
    c.Field("Npc", &ActivationHelper::Npc)
        .Field("_activated", &ActivationHelper::_activated, engine::Private);
}

void ActivationHelper::OnBecameVisible() {
    if (_activated) return;
    _activated = true;
    // An unset or destroyed enemy, or one without a receiver, is no error.
    if (engine::GameObject* npc = Npc.Get()) npc->SendMessage("OcculsionActivation");
}

}  // namespace game
