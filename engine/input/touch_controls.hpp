#pragma once

#include <string_view>

namespace engine {

// The touch-controls layer: virtual axes and buttons that on-screen controls (the joystick,
// touch buttons) write, read under the same names as the engine's axes and buttons.
//
// A virtual axis is held from SetAxis until ReleaseAxis (the finger leaves the joystick); while
// it is held GetAxis gives its value, otherwise the engine axis of that name passes through.
// Virtual buttons add to the engine button of the same name; a press written during a frame
// reads as pressed in the next frame.
struct TouchControls {
    static void SetAxis(std::string_view name, float value);
    static void ReleaseAxis(std::string_view name);
    static bool AxisHeld(std::string_view name);
    static float GetAxis(std::string_view name);

    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

}  // namespace engine
