#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "game/foundation/sound_event_base.hpp"

namespace game {

// Carries a stop request (clip name) to SoundHelperObject::OnSoundStopEvent.
class SoundStopAdditionalEvent : public SoundEventBase<const std::string&> {
  public:
    void Initialize(engine::GameObject* initializer);
};

}  // namespace game
