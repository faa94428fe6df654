#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Lets a keyframe animation on its object start a size change of the level camera (through the
// animation event "Event").
class CameraAnimationHelper : public engine::ScriptComponent {
    ENGINE_CLASS(CameraAnimationHelper)
  public:
    // Duration of the size change, seconds.
    float Time = 0;
    // Target orthographic size.
    float Value = 5;

    // Starts the change on the camera, which hosts it.
    void Event();
};

}  // namespace game
