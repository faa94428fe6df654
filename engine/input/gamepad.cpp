/*
 * Keeps the text names of pad buttons and axes and converts between them and the enum values in
 * both directions. Each table is indexed by the enum's numeric value, so one table serves both the
 * direct lookup from value to name and the linear search from name to value. The input mapping
 * uses the search direction to read settings.
 */
#include "engine/input/gamepad.hpp"

#include <array>

namespace engine {
namespace {
// The order must follow GamepadButton exactly, because the position is the value: "Back" at index
// 4 is GamepadButton::Back. Swapping two entries still compiles but silently rebinds settings.
constexpr std::array<std::string_view, kGamepadButtonCount> kButtons = {"A",
                                                                        "B",
                                                                        "X",
                                                                        "Y",
                                                                        "Back",
                                                                        "Guide",
                                                                        "Start",
                                                                        "LeftStick",
                                                                        "RightStick",
                                                                        "LeftShoulder",
                                                                        "RightShoulder",
                                                                        "DpadUp",
                                                                        "DpadDown",
                                                                        "DpadLeft",
                                                                        "DpadRight"};
constexpr std::array<std::string_view, kGamepadAxisCount> kAxes = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
}  // namespace

std::string_view GamepadButtonName(GamepadButton b) {
    auto i = static_cast<std::size_t>(b);
    // Count and larger values give an empty view instead of reading past the table.
    return i < kButtons.size() ? kButtons[i] : std::string_view();
}

// Matching is exact and case-sensitive; on failure `out` is left untouched, so callers must check
// the result.
bool GamepadButtonFromName(std::string_view name, GamepadButton& out) {
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (kButtons[i] == name) {
            out = static_cast<GamepadButton>(i);
            return true;
        }
    }
    return false;
}

std::string_view GamepadAxisName(GamepadAxis a) {
    auto i = static_cast<std::size_t>(a);
    return i < kAxes.size() ? kAxes[i] : std::string_view();
}

bool GamepadAxisFromName(std::string_view name, GamepadAxis& out) {
    for (std::size_t i = 0; i < kAxes.size(); ++i) {
        if (kAxes[i] == name) {
            out = static_cast<GamepadAxis>(i);
            return true;
        }
    }
    return false;
}

}  // namespace engine
