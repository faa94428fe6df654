#pragma once

#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/rect_transform.hpp"

namespace ui_test {

// Where an object's rectangle has its centre on the screen (pixels from the lower left).
inline engine::Vector2 ScreenCentre(engine::GameObject* go) {
    auto* rt = go->GetComponent<engine::RectTransform>();
    const engine::Vector3 p =
        rt->LocalToScreen().MultiplyPoint({rt->GetRect().Center().x, rt->GetRect().Center().y, 0});
    return {p.x, p.y};
}

// A tap as a player makes it, one frame each: the pointer moves there, presses, lets go (the
// click comes in the third frame).
inline void TapAt(engine::testing::Harness& h, engine::ScriptedInput& input,
                  engine::Vector2 screen) {
    input.SetMousePosition(screen);
    h.Step();
    input.HoldMouseButton(0);
    h.Step();
    input.ReleaseMouseButton(0);
    h.Step();
}

}  // namespace ui_test
