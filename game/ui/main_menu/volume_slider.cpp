/*
 * Holds the steps the volume sliders share: rounding a value for storage, and finding the audio
 * manager and the slider. Both lookups run afresh on each call, log when they find nothing and
 * still return null, so callers must check the result before use.
 */
#include "game/ui/main_menu/volume_slider.hpp"

#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "game/foundation/audio_manager.hpp"

namespace game::volume_slider {

float Stored(float value) {
    return static_cast<float>(engine::RoundHalfEven(value, 2));
}

AudioManager* Manager(const char* who) {
    AudioManager* audio = AudioManager::Instance.Get();
    if (audio == nullptr)
        engine::Log::Error(std::string(who) + ": there is no audio manager; the volume is not set");
    return audio;
}

engine::Slider* SliderOf(const engine::Component& owner, const char* who) {
    auto* slider = owner.GetGameObject()->GetComponent<engine::Slider>();
    if (slider == nullptr)
        engine::Log::Error(std::string(who) +
                           ": its object has no slider; the volume is not shown");
    return slider;
}

}  // namespace game::volume_slider
