#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps the player's files: $XDG_DATA_HOME/platformer when that variable holds
// an absolute path, else $HOME/.local/share/platformer (the passwd entry's home when HOME is
// unset). The directory is not created here; writers create it when they first save.
std::filesystem::path UserDataDirectory();

}  // namespace engine
