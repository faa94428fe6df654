#pragma once

#include "engine/input/device_state.hpp"

namespace engine {

// Where input comes from: the devices through SDL, or a script in tests. The input module asks
// once per frame, at the input step.
class InputSource {
  public:
    virtual ~InputSource() = default;
    // Fills `state` with this frame's input (it starts empty).
    virtual void Poll(DeviceState& state) = 0;
};

}  // namespace engine
