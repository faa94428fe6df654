#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/npc.hpp"

namespace game {

// On an enemy projectile (tag "DamageObject"): the adversary that fired it, set by the firing
// enemy right after it creates the projectile. A projectile hurts the hero only while it is set
// and alive with hit points above 0.
class NPCShellHolder : public engine::ScriptComponent {
    ENGINE_CLASS(NPCShellHolder)
  public:
    engine::Handle<NPC> AttachedToNpc;
};

}  // namespace game
