#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/enemies/npc.hpp"

namespace game {

// Links a hit collider (tag "NPCPart") to the adversary it belongs to.
class NPCAdditionalPart : public engine::ScriptComponent {
    ENGINE_CLASS(NPCAdditionalPart)
  public:
    // Taken at start from the NPC component of the object set in the scene; none when that
    // object carries none.
    engine::Handle<NPC> ConnectedNpc;

    void Start() override;

  private:
    engine::Handle<engine::GameObject> _connectedNpcObject;
};

}  // namespace game
