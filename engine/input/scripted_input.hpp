#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "engine/input/device_state.hpp"
#include "engine/input/input_source.hpp"

namespace engine {

// An input source that tests drive frame by frame. It keeps a current state that the helpers
// edit; every frame it hands out the next queued frame if there is one (which then becomes the
// current state), else the current state. Held keys, buttons, axes and touches stay until
// released; taps, motion and scrolling last one frame.
//
//   auto& input = ScriptedInput::Install();     // into the current engine
//   input.HoldKey(KeyCode::RightArrow);          // from the next frame on
//   h.Step();                                    // Horizontal reads 1
//   input.Queue({frameA, frameB});               // or whole frames, one per step
class ScriptedInput : public InputSource {
  public:
    // Makes a scripted source the current engine's input source and returns it.
    static ScriptedInput& Install();

    void Poll(DeviceState& state) override;

    // Whole frames, taken one per frame before the current state.
    void Queue(DeviceState frame) { queue_.push_back(std::move(frame)); }
    std::size_t Queued() const { return queue_.size(); }
    DeviceState& Current() { return current_; }

    void HoldKey(KeyCode k);
    void ReleaseKey(KeyCode k);
    // Down and up within the next frame.
    void TapKey(KeyCode k);

    void HoldButton(std::string_view name);
    void ReleaseButton(std::string_view name);
    void SetAxis(std::string_view name, float value);
    void ClearAxis(std::string_view name);

    void SetMousePosition(Vector2 pixels);
    // Moves the pointer by `delta` during the next frame.
    void MoveMouse(Vector2 delta);
    void HoldMouseButton(int button);
    void ReleaseMouseButton(int button);
    void Scroll(Vector2 delta);

    void PutTouch(int fingerId, Vector2 pixels);
    void LiftTouch(int fingerId);

    // Returns the pad's index.
    int ConnectGamepad(std::string name);
    void DisconnectGamepad(int index);
    void SetGamepadButton(int index, GamepadButton b, bool held);
    void SetGamepadAxis(int index, GamepadAxis a, float value);

    void SetGyroRotationRate(Vector3 radiansPerSecond) {
        current_.gyroRotationRate = radiansPerSecond;
    }

  private:
    DeviceState current_;
    std::deque<DeviceState> queue_;
};

}  // namespace engine
