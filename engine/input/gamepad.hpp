#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// Buttons and axes of a game controller in the usual layout (A at the bottom of the four).
enum class GamepadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
// Sticks in [−1, 1] with up and right positive; triggers in [0, 1].
enum class GamepadAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count
};

inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);
inline constexpr int kGamepadAxisCount = static_cast<int>(GamepadAxis::Count);

std::string_view GamepadButtonName(GamepadButton b);
bool GamepadButtonFromName(std::string_view name, GamepadButton& out);
std::string_view GamepadAxisName(GamepadAxis a);
bool GamepadAxisFromName(std::string_view name, GamepadAxis& out);

}  // namespace engine
