#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Frees the children of its object when it starts: they stay in the scene as roots at their
// world placement.
class SouldHelperScript : public engine::ScriptComponent {
    ENGINE_CLASS(SouldHelperScript)
  public:
    void Start() override;
};

}  // namespace game
