#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/gamepad.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/touch.hpp"

namespace engine {

// Input as game code reads it, for the current frame (see InputModule).
//
// Named buttons: "Jump", "Sword", "Shoot", "Use", "Submit", "Cancel" (includes Escape),
// "Settings". Named axes in [−1, 1]: "Horizontal", "Vertical"; "Mouse X", "Mouse Y" are the
// frame's mouse motion. Pointer positions are pixels from the lower-left corner.
struct Input {
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static float GetAxis(std::string_view name);
    // The same values: keys never ramp here.
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();

    // 0 left, 1 right, 2 middle; the first touch counts as the left button.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The mouse, or the first touch while there is one; z is 0.
    static Vector3 MousePosition();
    static Vector2 MouseDelta();
    static Vector2 MouseScrollDelta();

    static int TouchCount();
    static Touch GetTouch(int index);
    static std::vector<Touch> Touches();

    // Names of the connected gamepads; empty when there are none.
    static std::vector<std::string> GetJoystickNames();

    // The gyroscope: off and still on a desktop; tests set its rate through scripted input.
    static bool GyroEnabled();
    static void SetGyroEnabled(bool on);
    static Vector3 GyroRotationRate();
};

}  // namespace engine
