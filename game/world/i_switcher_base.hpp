#pragma once

#include "engine/core/game_object.hpp"

namespace game {

// A lever: the camera's event look reads the object that it drives through this interface
// (found on the lever's object with GetComponent<ISwitcherBase>()).
class ISwitcherBase {
  public:
    virtual ~ISwitcherBase() = default;
    // The scene object that the switcher drives.
    virtual engine::GameObject* GetAttachedObject() = 0;
};

}  // namespace game
