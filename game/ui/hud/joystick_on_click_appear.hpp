#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/pointer_handlers.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

// A touch area of the play-time canvas that shows the joystick where the finger lands and hides
// it when the finger leaves. The joystick is anchored at the canvas's lower-left corner; its
// place is the pointer's screen position in the canvas's reference units.
class JoystickOnClickAppear : public engine::ScriptComponent,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler {
    ENGINE_CLASS(JoystickOnClickAppear)
  public:
    engine::Handle<engine::GameObject> JoystickObject;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

  private:
    engine::Handle<engine::RectTransform> _joystickRect;
    engine::Handle<engine::CanvasScaler> _scaler;
};

}  // namespace game
