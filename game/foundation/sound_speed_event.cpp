/*
 * Binds the speed event to the handler that sets a source's pitch.
 */
#include "game/foundation/sound_speed_event.hpp"

namespace game {

void SoundSpeedEvent::Initialize(engine::GameObject* initializer) {
    Bind(initializer, &SoundHelperObject::OnSoundSpeedChanged, "SoundSpeedEvent");
}

}  // namespace game
