/*
 * Plays the star sounds of the win screen, checking for each request that the star exists and is
 * switched on, and hands out the screen's sound event already bound to its object.
 */
#include "game/ui/hud/win_screen_holder.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(WinScreenHolder, "Assets.Scripts.UI.WinScreenHolder",
                engine::kScriptComponentClassName);

void WinScreenHolder::Reflect(engine::ClassBuilder<WinScreenHolder>& c) {
    c.Field("EnemiesFallImage", &WinScreenHolder::EnemiesFallImage)
        .Field("SoulsCollectedImage", &WinScreenHolder::SoulsCollectedImage)
        .Field("OkImage", &WinScreenHolder::OkImage)
        .Field("NotOkImage", &WinScreenHolder::NotOkImage)
        .Field("StarPlatform", &WinScreenHolder::StarPlatform)
        .Field("_soundEvent", &WinScreenHolder::_soundEvent, engine::Private);
    c.Method("StarSound", &WinScreenHolder::StarSound);
}

// Initialize is called before every hand-out, so use this accessor rather than the field, which
// may not be bound yet.
SoundAdditionalEvent& WinScreenHolder::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

void WinScreenHolder::StarSound(int star) {
    engine::GameObject* platform = StarPlatform.Get();
    // Stars count from 1 and children from 0, so star 3 is child 2. A star of 0 or less never
    // reaches GetChild and ends in the logged error.
    engine::Transform* child =
        platform != nullptr && star >= 1 ? platform->GetTransform()->GetChild(star - 1) : nullptr;
    if (child == nullptr) {
        engine::Log::Error("WinScreenHolder.StarSound: there is no star " + std::to_string(star) +
                           " to sound");
        return;
    }
    // A star left switched off is a normal result, so it stays silent without an error.
    if (child->GetGameObject()->ActiveSelf())
        SoundEvent().Invoke("Star_" + std::to_string(star), false, 0, 0);
}

}  // namespace game
