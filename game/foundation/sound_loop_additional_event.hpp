#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "game/foundation/sound_event_base.hpp"

namespace game {

// Carries a loop start or stop (clip name, active) to SoundHelperObject::OnSoundLoopEvent.
class SoundLoopAdditionalEvent : public SoundEventBase<const std::string&, bool> {
  public:
    void Initialize(engine::GameObject* initializer);
};

}  // namespace game
