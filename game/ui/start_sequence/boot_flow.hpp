#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"

namespace game {

// In the first scene: once the persistent managers have started, goes on to the main menu the
// way the end of the start sequence does (InfoLoadManager::LoadLevel(-1, -1)).
class BootFlow : public engine::ScriptComponent {
    ENGINE_CLASS(BootFlow)
  public:
    void Start() override;

  private:
    engine::Sequence ToMainMenu();
};

}  // namespace game
