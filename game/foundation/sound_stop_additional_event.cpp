/*
 * Binds the stop event to the helper's handler that stops a clip's source.
 */
#include "game/foundation/sound_stop_additional_event.hpp"

namespace game {

void SoundStopAdditionalEvent::Initialize(engine::GameObject* initializer) {
    Bind(initializer, &SoundHelperObject::OnSoundStopEvent, "SoundStopAdditionalEvent");
}

}  // namespace game
