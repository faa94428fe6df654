/*
 * Binds the loop event to the helper's loop handler; a null initializer changes nothing.
 */
#include "game/foundation/sound_loop_additional_event.hpp"

namespace game {

void SoundLoopAdditionalEvent::Initialize(engine::GameObject* initializer) {
    if (initializer == nullptr) return;
    Bind(initializer, &SoundHelperObject::OnSoundLoopEvent, "SoundLoopAdditionalEvent");
}

}  // namespace game
