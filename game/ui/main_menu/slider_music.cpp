/*
 * Ties a slider to the audio manager's music volume in both directions: enabling it loads the
 * volume into the slider, and a change or a click writes the slider's value back.
 */
#include "game/ui/main_menu/slider_music.hpp"

#include "game/foundation/audio_manager.hpp"
#include "game/ui/main_menu/volume_slider.hpp"

namespace game {

ENGINE_REGISTER(SliderMusic, "Assets.Scripts.UI.SliderMusic", engine::kScriptComponentClassName);

void SliderMusic::Reflect(engine::ClassBuilder<SliderMusic>& c) {
    c.Field("_slider", &SliderMusic::_slider, engine::Private)
        .Method("OnChanged", &SliderMusic::OnChanged);
}

void SliderMusic::OnEnable() {
    _slider = volume_slider::SliderOf(*this, "SliderMusic");
    engine::Slider* slider = _slider.Get();
    AudioManager* audio = volume_slider::Manager("SliderMusic");
    // The volume is read on each enable, so changes made elsewhere meanwhile show up.
    if (slider != nullptr && audio != nullptr) slider->SetValue(audio->MusicVolume());
}

void SliderMusic::OnChanged() {
    engine::Slider* slider = _slider.Get();
    AudioManager* audio = volume_slider::Manager("SliderMusic");
    // Without a slider or an audio manager nothing is stored.
    if (slider != nullptr && audio != nullptr)
        audio->SetMusicVolume(volume_slider::Stored(slider->Value()));
}

void SliderMusic::OnPointerClick(engine::PointerEventData&) {
    OnChanged();
}

}  // namespace game
