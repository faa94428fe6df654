/*
 * Binds one-shot requests to the initializer's sound helper through the shared Bind.
 */
#include "game/foundation/sound_additional_event.hpp"

namespace game {

void SoundAdditionalEvent::Initialize(engine::GameObject* initializer) {
    Bind(initializer, &SoundHelperObject::OnSoundEvent, "SoundAdditionalEvent");
}

}  // namespace game
