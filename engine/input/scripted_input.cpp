/*
 * Builds input frames by hand for tests. The helpers edit one current state, and Poll copies it
 * out and then wipes the parts that last a single frame, so edits made between two polls add up
 * into one frame. A queued frame replaces the current state as a whole when its turn comes,
 * including anything the helpers held before.
 */
#include "engine/input/scripted_input.hpp"

#include <algorithm>

#include "engine/input/input_module.hpp"

namespace engine {

ScriptedInput& ScriptedInput::Install() {
    auto source = std::make_unique<ScriptedInput>();
    // The pointer is taken before the move empties `source`; the returned reference is good only
    // while the installed source lives.
    ScriptedInput* raw = source.get();
    InputModule::Get().SetSource(std::move(source));
    return *raw;
}

void ScriptedInput::Poll(DeviceState& state) {
    if (!queue_.empty()) {
        current_ = std::move(queue_.front());
        queue_.pop_front();
    }
    // The copy must come before the clearing below, or taps and motion would never be seen.
    state = current_;
    // What lasts one frame.
    current_.keyPresses.fill(0);
    current_.keyReleases.fill(0);
    current_.mousePresses.fill(0);
    current_.mouseReleases.fill(0);
    current_.mouseDelta = {};
    current_.scrollDelta = {};
    for (auto& g : current_.gamepads) g.presses.fill(0);
}

void ScriptedInput::HoldKey(KeyCode k) {
    current_.Held(k, true);
}
void ScriptedInput::ReleaseKey(KeyCode k) {
    current_.Held(k, false);
}

// Only the counters change, not the held state, so two taps before a poll read as two presses and
// two releases.
void ScriptedInput::TapKey(KeyCode k) {
    ++current_.keyPresses[static_cast<std::size_t>(k)];
    ++current_.keyReleases[static_cast<std::size_t>(k)];
}

void ScriptedInput::HoldButton(std::string_view name) {
    // A name is listed once however often it is held, so one release is enough.
    if (std::find(current_.buttons.begin(), current_.buttons.end(), name) ==
        current_.buttons.end()) {
        current_.buttons.emplace_back(name);
    }
}

void ScriptedInput::ReleaseButton(std::string_view name) {
    std::erase(current_.buttons, std::string(name));
}

void ScriptedInput::SetAxis(std::string_view name, float value) {
    current_.axes[std::string(name)] = value;
}

void ScriptedInput::ClearAxis(std::string_view name) {
    auto it = current_.axes.find(name);
    if (it != current_.axes.end()) current_.axes.erase(it);
}

void ScriptedInput::SetMousePosition(Vector2 pixels) {
    current_.mousePosition = pixels;
}

void ScriptedInput::MoveMouse(Vector2 delta) {
    current_.mouseDelta += delta;
    // The position stays after Poll while the delta is cleared: moves of 3 and 2 before one poll
    // give a delta of 5.
    current_.mousePosition += delta;
}

void ScriptedInput::HoldMouseButton(int button) {
    if (button >= 0 && button < 3) current_.mouseButtons[static_cast<std::size_t>(button)] = true;
}

void ScriptedInput::ReleaseMouseButton(int button) {
    if (button >= 0 && button < 3) current_.mouseButtons[static_cast<std::size_t>(button)] = false;
}

void ScriptedInput::Scroll(Vector2 delta) {
    current_.scrollDelta += delta;
}

void ScriptedInput::PutTouch(int fingerId, Vector2 pixels) {
    // A finger already down is moved, which keeps ids unique in the list.
    for (auto& t : current_.touches) {
        if (t.fingerId == fingerId) {
            t.position = pixels;
            return;
        }
    }
    current_.touches.push_back({fingerId, pixels});
}

void ScriptedInput::LiftTouch(int fingerId) {
    std::erase_if(current_.touches,
                  [fingerId](const DeviceState::TouchPoint& t) { return t.fingerId == fingerId; });
}

int ScriptedInput::ConnectGamepad(std::string name) {
    DeviceState::Gamepad g;
    g.name = std::move(name);
    current_.gamepads.push_back(std::move(g));
    return static_cast<int>(current_.gamepads.size()) - 1;
}

void ScriptedInput::DisconnectGamepad(int index) {
    if (index < 0 || index >= static_cast<int>(current_.gamepads.size())) return;
    // Later pads shift down by one: after removing pad 0, the former pad 1 answers to index 0.
    current_.gamepads.erase(current_.gamepads.begin() + index);
}

void ScriptedInput::SetGamepadButton(int index, GamepadButton b, bool held) {
    if (index < 0 || index >= static_cast<int>(current_.gamepads.size())) return;
    current_.gamepads[static_cast<std::size_t>(index)].held[static_cast<std::size_t>(b)] = held;
}

void ScriptedInput::SetGamepadAxis(int index, GamepadAxis a, float value) {
    if (index < 0 || index >= static_cast<int>(current_.gamepads.size())) return;
    current_.gamepads[static_cast<std::size_t>(index)].axes[static_cast<std::size_t>(a)] = value;
}

}  // namespace engine
