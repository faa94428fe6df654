/*
 * Shows a joystick at the point where a pointer goes down and hides it when the pointer goes up.
 * Start looks up the joystick's rectangle and, through the HUD's CanvasPlayingTransform, the
 * canvas scaler. OnPointerDown needs both to turn screen pixels into canvas units; if either is
 * missing, the joystick still appears but is not moved.
 */
#include "game/ui/hud/joystick_on_click_appear.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace game {

ENGINE_REGISTER(JoystickOnClickAppear, "Assets.Scripts.UI.JoystickOnClickAppear",
                engine::kScriptComponentClassName);

void JoystickOnClickAppear::Reflect(engine::ClassBuilder<JoystickOnClickAppear>& c) {
    c.Field("JoystickObject", &JoystickOnClickAppear::JoystickObject)
        .Field("_joystickRect", &JoystickOnClickAppear::_joystickRect, engine::Private)
        .Field("_scaler", &JoystickOnClickAppear::_scaler, engine::Private);
}

void JoystickOnClickAppear::Start() {
    if (engine::GameObject* joystick = JoystickObject.Get())
        _joystickRect = joystick->GetComponent<engine::RectTransform>();
    if (UIController* hud = UIController::InstanceFor("JoystickOnClickAppear")) {
        if (engine::Transform* canvas = hud->CanvasPlayingTransform.Get())
            _scaler = canvas->GetGameObject()->GetComponent<engine::CanvasScaler>();
    }
    if (!_joystickRect || !_scaler) {
        engine::Log::Error(
            "JoystickOnClickAppear: the joystick or the play-time canvas scaler is missing; the "
            "joystick is not placed under the finger");
    }
}

void JoystickOnClickAppear::OnPointerDown(engine::PointerEventData&) {
    engine::GameObject* joystick = JoystickObject.Get();
    if (joystick == nullptr) {
        engine::Log::Error("JoystickOnClickAppear: there is no joystick to show");
        return;
    }
    // Shown before the checks below, so a missing rectangle or scaler costs the placement and not
    // the joystick itself.
    joystick->SetActive(true);
    engine::RectTransform* rect = _joystickRect.Get();
    engine::CanvasScaler* scaler = _scaler.Get();
    if (rect == nullptr || scaler == nullptr) return;
    const engine::Vector3 pointer = engine::Input::MousePosition();
    const engine::Vector2 reference = scaler->ReferenceResolution();
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    if (width <= 0 || height <= 0) return;
    // Each axis is scaled on its own. On a screen 1920 pixels wide with a reference width of 960,
    // a pointer at x = 480 gives 480 * 960 / 1920 = 240.
    rect->SetAnchoredPosition({pointer.x * reference.x / width, pointer.y * reference.y / height});
}

void JoystickOnClickAppear::OnPointerUp(engine::PointerEventData&) {
    if (engine::GameObject* joystick = JoystickObject.Get()) joystick->SetActive(false);
}

}  // namespace game
