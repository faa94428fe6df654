/*
 * Drives a slider from gamepad input and brightens the images of the first entry in GamepadObjects
 * while the roadmap is current. OnEnter stores the old brightness and Remove writes it back, so
 * the two act as a pair around SetBrightness. OnForward and OnBackward hand Move a signed frame
 * time, and OnUse passes control to PreviousRoadmap.
 */
#include "game/ui/gamepad/ui_gamepad_slider_roadmap.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/ui/gamepad/ui_gamepad_controller.hpp"

namespace game {

ENGINE_REGISTER(UIGamepadSliderRoadmap, "Assets.Scripts.UI.Gamepad.UIGamepadSliderRoadmap",
                "Assets.Scripts.UI.Gamepad.UIGamepadRoadmap");

void UIGamepadSliderRoadmap::Reflect(engine::ClassBuilder<UIGamepadSliderRoadmap>& c) {
    c.Field("Slider", &UIGamepadSliderRoadmap::Slider)
        .Field("_prevBr", &UIGamepadSliderRoadmap::_prevBr, engine::Private);
}

void UIGamepadSliderRoadmap::OnEnter() {
    UIGamepadObject* first = GamepadObjects.Length() > 0 ? GamepadObjects[0].Get() : nullptr;
    if (first == nullptr || !first->_inited) return;
    // The old brightness must be read before SetBrightness overwrites it, or Remove would bring
    // back the lit value.
    if (first->ImagesToSaturate.Length() > 0) _prevBr = first->ImageBrightness(0);
    SetBrightness(LitBrightness);
}

void UIGamepadSliderRoadmap::Remove() {
    SetBrightness(_prevBr);
}

void UIGamepadSliderRoadmap::SetBrightness(float value) {
    UIGamepadObject* first = GamepadObjects.Length() > 0 ? GamepadObjects[0].Get() : nullptr;
    if (first == nullptr) return;
    for (const auto& image : first->ImagesToSaturate) {
        if (image && image->GetMaterial()) image->GetMaterial()->SetFloat("_Brightness", value);
    }
}

void UIGamepadSliderRoadmap::Move(float delta) {
    if (engine::Slider* slider = Slider.Get()) {
        slider->SetValue(slider->Value() + delta);
    } else {
        engine::Log::Error("UIGamepadSliderRoadmap: " + GetGameObject()->Name() +
                           " has no slider; not moved");
    }
}

void UIGamepadSliderRoadmap::OnForward() {
    // Unscaled time keeps the slider moving while the time scale is 0, as it is after
    // UIController::Pause.
    Move(engine::Time::UnscaledDeltaTime());
}

void UIGamepadSliderRoadmap::OnBackward() {
    Move(-engine::Time::UnscaledDeltaTime());
}

void UIGamepadSliderRoadmap::OnUse() {
    if (UIGamepadController* controller = UIGamepadController::Instance.Get())
        controller->ChangeRoadmap(PreviousRoadmap);
}

}  // namespace game
