#pragma once

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/slider.hpp"
#include "game/ui/gamepad/ui_gamepad_roadmap.hpp"

namespace game {

// A settings slider for the gamepad: left and right move it by one unit per real second,
// "Submit" goes back to PreviousRoadmap. While it is current its object's images light up.
class UIGamepadSliderRoadmap : public UIGamepadRoadmap {
    ENGINE_CLASS(UIGamepadSliderRoadmap)
  public:
    static constexpr float LitBrightness = 1.4f;

    engine::Handle<engine::Slider> Slider;
    float _prevBr = 0;

    void OnForward() override;
    void OnUp() override {}
    void OnDown() override {}
    void OnBackward() override;
    void OnEnter() override;
    void Remove() override;
    void OnUse() override;

  private:
    void Move(float delta);
    void SetBrightness(float value);
};

}  // namespace game
