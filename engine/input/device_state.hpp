#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/gamepad.hpp"
#include "engine/input/key_code.hpp"

namespace engine {

// What an input source reports for one frame: what is held at the end of the frame, and how
// often each key or button went down and up during it (so a tap shorter than a frame counts).
// Positions are pixels from the lower-left corner of the window; motion has y up.
struct DeviceState {
    struct Gamepad {
        std::string name;
        std::array<bool, kGamepadButtonCount> held{};
        std::array<std::uint16_t, kGamepadButtonCount> presses{};
        std::array<float, kGamepadAxisCount> axes{};
    };
    struct TouchPoint {
        int fingerId = 0;
        Vector2 position;
    };

    std::bitset<kKeyCount> keys;
    std::array<std::uint16_t, kKeyCount> keyPresses{};
    std::array<std::uint16_t, kKeyCount> keyReleases{};
    std::array<bool, 3> mouseButtons{};  // left, right, middle
    std::array<std::uint16_t, 3> mousePresses{};
    std::array<std::uint16_t, 3> mouseReleases{};
    Vector2 mousePosition;
    Vector2 mouseDelta;
    Vector2 scrollDelta;
    // Fingers on the screen; a finger that is gone this frame has ended.
    std::vector<TouchPoint> touches;
    std::vector<Gamepad> gamepads;  // connected, in connection order
    Vector3 gyroRotationRate;       // radians per second; zero on a desktop

    // Named buttons and axes set directly (scripted input).
    std::vector<std::string> buttons;
    std::map<std::string, float, std::less<>> axes;

    void Held(KeyCode k, bool down) { keys.set(static_cast<std::size_t>(k), down); }
    bool Held(KeyCode k) const { return keys.test(static_cast<std::size_t>(k)); }
};

}  // namespace engine
