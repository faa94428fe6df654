#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/gamepad.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/ui/gamepad/ui_gamepad_controller.hpp"
#include "game/ui/gamepad/ui_gamepad_object.hpp"

namespace game::gamepad_test {

using json = nlohmann::json;

// A gamepad driven frame by frame. Presses last one frame; the stick stays where it is put.
class Pad {
  public:
    Pad(engine::testing::Harness& h, engine::ScriptedInput& input) : h_(h), input_(input) {}

    void Connect() { index_ = input_.ConnectGamepad("Test pad"); }
    void Disconnect() {
        input_.DisconnectGamepad(index_);
        index_ = -1;
    }
    bool Connected() const { return index_ >= 0; }
    // The button goes down in the next frame and up in the one after (both are run).
    void Press(engine::GamepadButton button);
    void Submit() { Press(engine::GamepadButton::A); }
    void Cancel() { Press(engine::GamepadButton::B); }
    void Settings() { Press(engine::GamepadButton::Start); }
    void Stick(float x, float y);
    // Pushes the stick for one frame and lets it go.
    void Flick(float x, float y);
    // Waits until the controller takes the next input (0.5 s of real time after the last).
    void Settle() { h_.StepSeconds(0.55f); }

  private:
    engine::testing::Harness& h_;
    engine::ScriptedInput& input_;
    int index_ = -1;
};

// A selectable object: a rect with an image (component 1) and its UIGamepadObject (component 2).
// `sides` maps "RightObject", "LeftObject", "TopObject", "BottomObject" to object ids; `todo`
// is a designer listener for its ToDo.
json Selectable(const std::string& id, const std::string& parent, int index,
                std::map<std::string, std::string> sides = {}, json todo = nullptr, int leads = -1);
json Listener(const std::string& target, const std::string& cls, const std::string& method,
              const std::string& mode = "none", json argument = nullptr);
// A reference to an object's component.
json Ref(const std::string& id, int component);

// The selectable object of that name, or null.
UIGamepadObject* Selectable(const std::string& name);
inline UIGamepadController* Controller() {
    return UIGamepadController::Instance.Get();
}
// The object the current roadmap has selected.
std::string SelectedName();

}  // namespace game::gamepad_test
