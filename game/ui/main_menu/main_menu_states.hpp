#pragma once

#include <cstdint>

namespace game {

// The main menu's screen; the back key acts by it. About is never entered: the about window is
// a flag over any state (UIManager::IsOnAbout).
enum class MainMenuStates : std::int32_t {
    FirstMenu = 0,
    Chapter = 1,
    Level = 2,
    Settings = 3,
    About = 4,
    Confirming = 5,
};

}  // namespace game
