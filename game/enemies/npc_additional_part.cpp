/*
 * Resolves the enemy object set in the scene into the NPC handle once, at start, so later users
 * need no component lookup.
 */
#include "game/enemies/npc_additional_part.hpp"

#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(NPCAdditionalPart, "Assets.Scripts.NPC.NPCAdditionalPart",
                engine::kScriptComponentClassName);

void NPCAdditionalPart::Reflect(engine::ClassBuilder<NPCAdditionalPart>& c) {
    c.Field("ConnectedNpc", &NPCAdditionalPart::ConnectedNpc);
    c.Field("_connectedNpcObject", &NPCAdditionalPart::_connectedNpcObject, engine::Private);
}

void NPCAdditionalPart::Start() {
    engine::GameObject* npcObject = _connectedNpcObject.Get();
    if (npcObject == nullptr) {
        engine::Log::Error("NPCAdditionalPart: no enemy object is set on " + Name());
        ConnectedNpc = nullptr;
        return;
    }
    // The lookup is by base class, so whichever adversary class sits on the object is found.
    ConnectedNpc = npcObject->GetComponent<NPC>();
}

}  // namespace game
