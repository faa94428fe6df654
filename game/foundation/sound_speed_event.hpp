#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "game/foundation/sound_event_base.hpp"

namespace game {

// Carries a pitch change (clip name, speed) to SoundHelperObject::OnSoundSpeedChanged.
class SoundSpeedEvent : public SoundEventBase<const std::string&, float> {
  public:
    void Initialize(engine::GameObject* initializer);
};

}  // namespace game
