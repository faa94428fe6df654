/*
 * Forwards every static query to the InputModule of the current engine, so game code needs no
 * module pointer. Nothing is stored here: the answers come from the snapshot the module built at
 * its last input step. InputModule::Get adds the module when the engine has none, so even a plain
 * query can create it. Lists are returned by value and stay valid after the next step rebuilds the
 * module's own.
 */
#include "engine/input/input.hpp"

#include "engine/input/input_module.hpp"

namespace engine {

bool Input::GetButton(std::string_view name) {
    return InputModule::Get().GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
    return InputModule::Get().GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
    return InputModule::Get().GetButtonUp(name);
}
float Input::GetAxis(std::string_view name) {
    return InputModule::Get().GetAxis(name);
}
bool Input::GetKey(KeyCode key) {
    return InputModule::Get().GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return InputModule::Get().GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return InputModule::Get().GetKeyUp(key);
}
bool Input::AnyKey() {
    return InputModule::Get().AnyKey();
}
bool Input::AnyKeyDown() {
    return InputModule::Get().AnyKeyDown();
}
bool Input::GetMouseButton(int button) {
    return InputModule::Get().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return InputModule::Get().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return InputModule::Get().GetMouseButtonUp(button);
}
Vector3 Input::MousePosition() {
    return Vector3(InputModule::Get().MousePosition());
}
Vector2 Input::MouseDelta() {
    return InputModule::Get().MouseDelta();
}
Vector2 Input::MouseScrollDelta() {
    return InputModule::Get().MouseScrollDelta();
}
int Input::TouchCount() {
    return static_cast<int>(InputModule::Get().Touches().size());
}

// An index outside the list gives a default Touch instead of failing, so a loop whose count has
// gone stale reads harmless values. The range is tested while signed, before the cast, because -1
// would otherwise become a huge index.
Touch Input::GetTouch(int index) {
    const auto& t = InputModule::Get().Touches();
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[static_cast<std::size_t>(index)];
}

std::vector<Touch> Input::Touches() {
    return InputModule::Get().Touches();
}
std::vector<std::string> Input::GetJoystickNames() {
    return InputModule::Get().JoystickNames();
}
bool Input::GyroEnabled() {
    return InputModule::Get().GyroEnabled();
}
void Input::SetGyroEnabled(bool on) {
    InputModule::Get().SetGyroEnabled(on);
}
Vector3 Input::GyroRotationRate() {
    return InputModule::Get().GyroRotationRate();
}

}  // namespace engine
