#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "game/foundation/audio_manager.hpp"

namespace game {

// Asks for its jingle each time its object is switched on (a win or death screen).
class JingleHelperObject : public engine::ScriptComponent {
    ENGINE_CLASS(JingleHelperObject)
  public:
    AudioManager::JingleType JingleType = AudioManager::JingleType::Victory;

    void OnEnable() override;
};

}  // namespace game
