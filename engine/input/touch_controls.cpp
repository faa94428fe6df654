/*
 * Forwards on-screen controls to the input module, which holds all the virtual state, so these
 * functions keep none. Reads look at the virtual side first and then fall back to the engine's own
 * axis or button.
 */
#include "engine/input/touch_controls.hpp"

#include "engine/input/input_module.hpp"

namespace engine {

void TouchControls::SetAxis(std::string_view name, float value) {
    InputModule::Get().SetVirtualAxis(name, value);
}
void TouchControls::ReleaseAxis(std::string_view name) {
    InputModule::Get().ReleaseVirtualAxis(name);
}
bool TouchControls::AxisHeld(std::string_view name) {
    return InputModule::Get().VirtualAxisHeld(name);
}

float TouchControls::GetAxis(std::string_view name) {
    InputModule& m = InputModule::Get();
    // A held virtual axis wins even when its value is 0, so a centred joystick hides the engine
    // axis.
    return m.VirtualAxisHeld(name) ? m.VirtualAxisValue(name) : m.GetAxis(name);
}

void TouchControls::SetButtonDown(std::string_view name) {
    InputModule::Get().SetVirtualButtonDown(name);
}
void TouchControls::SetButtonUp(std::string_view name) {
    InputModule::Get().SetVirtualButtonUp(name);
}

bool TouchControls::GetButton(std::string_view name) {
    InputModule& m = InputModule::Get();
    if (m.VirtualButton(name)) return true;
    // The engine button is asked only if the mapping knows the name; a purely virtual button
    // otherwise reads false.
    return m.Mapping().FindButton(name) != nullptr && m.GetButton(name);
}

bool TouchControls::GetButtonDown(std::string_view name) {
    InputModule& m = InputModule::Get();
    if (m.VirtualButtonDown(name)) return true;
    return m.Mapping().FindButton(name) != nullptr && m.GetButtonDown(name);
}

bool TouchControls::GetButtonUp(std::string_view name) {
    InputModule& m = InputModule::Get();
    if (m.VirtualButtonUp(name)) return true;
    return m.Mapping().FindButton(name) != nullptr && m.GetButtonUp(name);
}

}  // namespace engine
