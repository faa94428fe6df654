/*
 * Drives two virtual axes and a knob from one pointer, as a small state machine stepped by Update.
 * Waiting picks a touch or the mouse and records its position as the centre; Touch and Mouse then
 * turn the distance from that centre into axis values each frame. Once the pointer is gone the
 * state becomes Lifted, which ends the work until OnEnable sets Waiting again.
 */
#include "game/ui/hud/virtual_joystick.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/mathf.hpp"
#include "engine/input/input.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/ui/canvas.hpp"

namespace game {

ENGINE_REGISTER(VirtualJoystick, "Assets.Scripts.UI.VirtualJoystick",
                engine::kScriptComponentClassName);

void VirtualJoystick::Reflect(engine::ClassBuilder<VirtualJoystick>& c) {
    c.Field("MovementRange", &VirtualJoystick::MovementRange)
        .Field("HorizontalAxisName", &VirtualJoystick::HorizontalAxisName)
        .Field("VerticalAxisName", &VirtualJoystick::VerticalAxisName)
        .Field("Knob", &VirtualJoystick::Knob);
}

void VirtualJoystick::OnEnable() {
    _follow = Follow::Waiting;
}

void VirtualJoystick::OnDisable() {
    Release();
}

// Leaves position untouched when it returns false, so the caller must test the result first.
bool VirtualJoystick::PointerPosition(engine::Vector2& position) const {
    if (_follow == Follow::Mouse) {
        if (!engine::Input::GetMouseButton(0)) return false;
        const engine::Vector3 mouse = engine::Input::MousePosition();
        position = {mouse.x, mouse.y};
        return true;
    }
    // The finger is matched by id, not by index, because the order of touches can change as other
    // fingers come and go. A finger no longer in the list counts as lifted, just like an Ended or
    // Canceled one.
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (touch.fingerId != _fingerId) continue;
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled)
            return false;
        position = touch.position;
        return true;
    }
    return false;
}

void VirtualJoystick::Update() {
    if (_follow == Follow::Waiting) {
        // Touches are tested before the mouse, so a finger wins when both are down. The code below
        // runs in the same frame, with an offset of zero because the centre was just taken.
        if (engine::Input::TouchCount() > 0) {
            const engine::Touch first = engine::Input::GetTouch(0);
            _follow = Follow::Touch;
            _fingerId = first.fingerId;
            _centre = first.position;
        } else if (engine::Input::GetMouseButton(0)) {
            const engine::Vector3 mouse = engine::Input::MousePosition();
            _follow = Follow::Mouse;
            _centre = {mouse.x, mouse.y};
        } else {
            return;
        }
    }
    // A new touch does not revive the stick; its object has to be switched off and on again.
    if (_follow == Follow::Lifted) return;

    engine::Vector2 position;
    if (!PointerPosition(position)) {
        _follow = Follow::Lifted;
        Release();
        return;
    }
    float scale = 1;
    if (auto* rect = GetComponent<engine::RectTransform>()) {
        if (engine::Canvas* canvas = rect->GetCanvas()) scale = canvas->RootCanvas()->ScaleFactor();
    }
    // Both values are divisors below. On this early return the axes and the knob keep what they
    // had.
    if (scale <= 0 || MovementRange <= 0) return;
    // With scale 2 and range 100, a pointer 150 pixels right of the centre gives an offset of 75
    // units and an axis of 0.75; at 400 pixels the 200 units are clamped to 100 and the axis is 1.
    const engine::Vector2 offset =
        engine::Mathf::ClampMagnitude((position - _centre) / scale, MovementRange);
    if (engine::RectTransform* knob = Knob.Get()) knob->SetAnchoredPosition(offset);
    engine::TouchControls::SetAxis(HorizontalAxisName, offset.x / MovementRange);
    engine::TouchControls::SetAxis(VerticalAxisName, offset.y / MovementRange);
}

// May run twice for one stick, once when the pointer lifts and again when the object is switched
// off.
void VirtualJoystick::Release() {
    engine::TouchControls::ReleaseAxis(HorizontalAxisName);
    engine::TouchControls::ReleaseAxis(VerticalAxisName);
    if (engine::RectTransform* knob = Knob.Get()) knob->SetAnchoredPosition({0, 0});
}

}  // namespace game
