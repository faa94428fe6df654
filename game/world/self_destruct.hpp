#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Destroys its object selfdestruct_in seconds after it starts; 0 keeps it.
class SelfDestruct : public engine::ScriptComponent {
    ENGINE_CLASS(SelfDestruct)
  public:
    float selfdestruct_in = 4;

    void Start() override;
};

// A marker without behaviour.
class SelfDestroy : public engine::ScriptComponent {
    ENGINE_CLASS(SelfDestroy)
};

}  // namespace game
