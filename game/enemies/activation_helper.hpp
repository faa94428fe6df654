#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace game {

// On an object with a renderer (an enemy's skeleton): the first time it becomes visible it
// wakes its enemy with the message "OcculsionActivation"; later visibility changes do nothing.
class ActivationHelper : public engine::ScriptComponent {
    ENGINE_CLASS(ActivationHelper)
  public:
    engine::Handle<engine::GameObject> Npc;

    void OnBecameVisible() override;
    bool Activated() const { return _activated; }

  private:
    bool _activated = false;
};

}  // namespace game
