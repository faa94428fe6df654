#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/slider.hpp"

namespace game {

// The sound volume slider of the settings: shows the audio manager's sound volume when enabled
// and stores every change (the scene binds OnChanged to the slider's value change).
class SliderSound : public engine::ScriptComponent, public engine::IPointerClickHandler {
    ENGINE_CLASS(SliderSound)
  public:
    engine::Handle<engine::Slider> _slider;

    void OnEnable() override;
    void OnChanged();
    void OnPointerClick(engine::PointerEventData& eventData) override;
};

}  // namespace game
