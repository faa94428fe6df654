#pragma once

#include <string>

#include "engine/core/game_object.hpp"
#include "game/foundation/sound_event_base.hpp"

namespace game {

// Carries a one-shot request (clip name, range, min, max) to SoundHelperObject::OnSoundEvent.
class SoundAdditionalEvent : public SoundEventBase<const std::string&, bool, int, int> {
  public:
    void Initialize(engine::GameObject* initializer);
};

}  // namespace game
