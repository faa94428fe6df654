/*
 * Exposes the projectile's link to its shooter as a reflected field; it has no behaviour of its
 * own.
 */
#include "game/enemies/npc_shell_holder.hpp"

namespace game {

ENGINE_REGISTER(NPCShellHolder, "Assets.Scripts.NPC.NPCShellHolder",
                engine::kScriptComponentClassName);

void NPCShellHolder::Reflect(engine::ClassBuilder<NPCShellHolder>& c) {
    c.Field("AttachedToNpc", &NPCShellHolder::AttachedToNpc);
}

}  // namespace game
