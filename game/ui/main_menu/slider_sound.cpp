/*
 * Ties a slider to the audio manager's sound volume: the volume flows into the slider when the
 * object is enabled, and back through OnChanged on a change or a click.
 */
#include "game/ui/main_menu/slider_sound.hpp"

#include "game/foundation/audio_manager.hpp"
#include "game/ui/main_menu/volume_slider.hpp"

namespace game {

ENGINE_REGISTER(SliderSound, "Assets.Scripts.UI.SliderSound", engine::kScriptComponentClassName);

void SliderSound::Reflect(engine::ClassBuilder<SliderSound>& c) {
    c.Field("_slider", &SliderSound::_slider, engine::Private)
        .Method("OnChanged", &SliderSound::OnChanged);
}

void SliderSound::OnEnable() {
    _slider = volume_slider::SliderOf(*this, "SliderSound");
    engine::Slider* slider = _slider.Get();
    AudioManager* audio = volume_slider::Manager("SliderSound");
    // Reading on each enable picks up a volume that was changed while the slider was disabled.
    if (slider != nullptr && audio != nullptr) slider->SetValue(audio->SoundVolume());
}

void SliderSound::OnChanged() {
    engine::Slider* slider = _slider.Get();
    AudioManager* audio = volume_slider::Manager("SliderSound");
    // The value passes through Stored first; with either object missing, the volume stays as it
    // was.
    if (slider != nullptr && audio != nullptr)
        audio->SetSoundVolume(volume_slider::Stored(slider->Value()));
}

void SliderSound::OnPointerClick(engine::PointerEventData&) {
    OnChanged();
}

}  // namespace game
