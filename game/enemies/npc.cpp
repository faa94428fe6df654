/*
 * Registers the adversary kinds and their common base with the engine, and defines the one shared
 * death event.
 */
#include "game/enemies/npc.hpp"

namespace game {

ENGINE_REGISTER_ENUM(NPCtype, {NPCtype::Small, "Small"}, {NPCtype::Large, "Large"},
                     {NPCtype::Boss, "Boss"}, {NPCtype::Damage, "Damage"});
ENGINE_REGISTER(NPC, "Assets.Scripts.NPC.NPC", engine::kScriptComponentClassName);

void NPC::Reflect(engine::ClassBuilder<NPC>&) {}

NPC::OnDeath NPC::OnNPCDiedDelegate;

}  // namespace game
