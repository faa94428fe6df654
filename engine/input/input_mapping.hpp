#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/gamepad.hpp"
#include "engine/input/key_code.hpp"

namespace engine {

// How named axes and buttons come from the devices. Built-in defaults; the settings resource
// "Settings/Input" (assets/resources/Settings/Input.json) replaces entries by name and adds new
// ones:
//
//   {"deadZone": 0.19,
//    "axes": {"Horizontal": {"negative": ["LeftArrow", "A"], "positive": ["RightArrow", "D"],
//                            "gamepadAxis": "LeftX", "gamepadNegative": ["DpadLeft"],
//                            "gamepadPositive": ["DpadRight"]},
//             "Mouse X": {"mouse": "X", "sensitivity": 0.1}},
//    "buttons": {"Jump": {"keys": ["Space"], "gamepad": ["A"], "mouse": [0]}}}
//
// Keys and d-pad buttons give exactly −1, 0 or 1; sticks beyond the dead zone are rescaled to
// reach ±1; mouse axes give the frame's motion in pixels times the sensitivity. When several
// sources move an axis the one farthest from 0 wins.
struct InputMapping {
    struct Axis {
        std::string name;
        std::vector<KeyCode> negative, positive;
        std::vector<GamepadButton> gamepadNegative, gamepadPositive;
        std::vector<GamepadAxis> gamepadAxes;
        bool invert = false;
        int mouseAxis = -1;  // 0: x, 1: y, 2: scroll wheel
        float sensitivity = 1;
        float deadZone = -1;  // below 0: the mapping's
    };
    struct Button {
        std::string name;
        std::vector<KeyCode> keys;
        std::vector<GamepadButton> gamepad;
        std::vector<int> mouse;  // 0 left, 1 right, 2 middle
    };

    float deadZone = 0.19f;
    std::vector<Axis> axes;
    std::vector<Button> buttons;

    static InputMapping Defaults();
    // Applies a settings document over this mapping; problems are appended to `errors`.
    void Apply(const nlohmann::json& j, std::vector<std::string>& errors);
    // The defaults with the current engine's "Settings/Input" applied (problems logged).
    static InputMapping Load();

    const Axis* FindAxis(std::string_view name) const;
    const Button* FindButton(std::string_view name) const;
};

}  // namespace engine
