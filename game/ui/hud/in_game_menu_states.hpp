#pragma once

#include <cstdint>

namespace game {

// What the HUD shows over the level; the back key and the gamepad act by it.
enum class InGameMenuStates : std::int32_t {
    Playing = 0,
    Pause = 1,
    WinScreen = 2,
    DeathScreen = 3,
    ConfirmingScreen = 4,
};

}  // namespace game
