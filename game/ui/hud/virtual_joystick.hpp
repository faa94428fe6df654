#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {

// The on-screen stick of the touch-controls layer. While its object is on it follows the
// pointer that was down when it appeared (the first touch, else the mouse's button): the
// pointer's offset from where it was then moves the knob, up to MovementRange canvas units, and
// gives the virtual axes (offset / MovementRange on each, in [-1, 1]). When that pointer lifts
// or the stick is switched off, the axes are released to the engine's own.
class VirtualJoystick : public engine::ScriptComponent {
    ENGINE_CLASS(VirtualJoystick)
  public:
    float MovementRange = 100;  // canvas units
    std::string HorizontalAxisName = "Horizontal";
    std::string VerticalAxisName = "Vertical";
    engine::Handle<engine::RectTransform> Knob;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    // Where the followed pointer is now; false once it has lifted.
    bool PointerPosition(engine::Vector2& position) const;
    void Release();

    enum class Follow { Waiting, Touch, Mouse, Lifted };
    Follow _follow = Follow::Waiting;
    int _fingerId = 0;
    engine::Vector2 _centre;  // screen pixels
};

}  // namespace game
