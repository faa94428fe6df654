#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/designer_event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/image.hpp"

namespace game {

// A button or control that the gamepad can select: highlighted, its images brighten and its
// parts grow a little over 0.3 s of real time (so also on the pause screen); used, it fires the
// action bound to it in the scene and may hand the gamepad to another roadmap.
//
// Highlights show only while a gamepad is connected and the object is active in the hierarchy.
class UIGamepadObject : public engine::ScriptComponent {
    ENGINE_CLASS(UIGamepadObject)
  public:
    static constexpr const char* SaturatedShader = "Custom/UI-Saturated";
    static constexpr float HighlightSeconds = 0.3f;  // real time
    static constexpr float HighlightStep = 0.02f;    // real time

    float Brightness = 1.2f;
    float IncreaseOn = 1.05f;
    engine::Array<engine::Handle<engine::Image>> ImagesToSaturate;
    engine::Array<engine::Handle<engine::Transform>> TransformsToIncrease;
    engine::Array<engine::Vector3> _initialTransformsScale;
    engine::DesignerEvent<> ToDo;
    int LeadsToRoadmap = -1;  // -1: stay on the current roadmap
    engine::Handle<UIGamepadObject> RightObject;
    engine::Handle<UIGamepadObject> LeftObject;
    engine::Handle<UIGamepadObject> TopObject;
    engine::Handle<UIGamepadObject> BottomObject;
    bool ActivateOnInit = true;
    int Index = 0;  // its position in its roadmap's GamepadObjects
    bool _isActive = false;
    bool _inited = false;
    bool NeedInactOnUse = true;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void OnActive();
    virtual void OnDeactive();
    void OnUse();

    engine::Sequence Init();
    engine::Sequence Activation();
    engine::Sequence Deactivation();

    // The highlight drawn now: the "_Brightness" of image i (1 without its own material).
    float ImageBrightness(int i) const;

  private:
    void ResetLook();
    // Sets the look at `t` of the way from `from` to `to` (0 normal, 1 highlighted); only what
    // set-up has made is touched.
    void SetLook(float from, float to, float t);
};

}  // namespace game
