/*
 * Drives a scripted gamepad and builds the JSON from which tests load selectable objects. Pad
 * writes button and stick states into the scripted input and steps the harness so that the game
 * sees them. The JSON helpers link objects by id and component index, and the lookups read the
 * outcome back from the running engine.
 */
#include "tests/game/ui/gamepad/gamepad_fixture.hpp"

#include "engine/core/game_object.hpp"

namespace game::gamepad_test {

void Pad::Press(engine::GamepadButton button) {
    input_.SetGamepadButton(index_, button, true);
    h_.Step();
    input_.SetGamepadButton(index_, button, false);
    h_.Step();
}

void Pad::Stick(float x, float y) {
    input_.SetGamepadAxis(index_, engine::GamepadAxis::LeftX, x);
    input_.SetGamepadAxis(index_, engine::GamepadAxis::LeftY, y);
}

// The stick is centred after the frame, so the game sees it released in the next frame that the
// caller runs.
void Pad::Flick(float x, float y) {
    Stick(x, y);
    h_.Step();
    Stick(0, 0);
}

json Listener(const std::string& target, const std::string& cls, const std::string& method,
              const std::string& mode, json argument) {
    json l = {{"target", {{"ref", target}}}, {"class", cls}, {"method", method}, {"mode", mode}};
    if (!argument.is_null()) l["argument"] = std::move(argument);
    return l;
}

json Ref(const std::string& id, int component) {
    return {{"ref", id}, {"component", component}};
}

json Selectable(const std::string& id, const std::string& parent, int index,
                std::map<std::string, std::string> sides, json todo, int leads) {
    // The indexes follow the component order below: 0 is the RectTransform, 2 the UIGamepadObject
    // to which the sides of a neighbour lead.
    json fields = {{"Index", index},
                   {"LeadsToRoadmap", leads},
                   {"ImagesToSaturate", {{{"ref", id}}}},
                   {"TransformsToIncrease", {Ref(id, 0)}}};
    for (const auto& [side, other] : sides) fields[side] = Ref(other, 2);
    if (!todo.is_null()) fields["ToDo"] = {{"listeners", {todo}}};
    json o = {{"id", id},
              {"name", id},
              {"components",
               {{{"class", "Engine.RectTransform"},
                 {"fields", {{"anchoredPosition", {0, 0}}, {"sizeDelta", {200, 80}}}}},
                {{"class", "Engine.Image"}},
                {{"class", "Assets.Scripts.UI.Gamepad.UIGamepadObject"}, {"fields", fields}}}}};
    if (!parent.empty()) o["parent"] = parent;
    return o;
}

UIGamepadObject* Selectable(const std::string& name) {
    for (const auto& go : engine::Engine::Current().Objects()) {
        // Destroyed objects can still be in the list, so they are skipped.
        if (go->IsAlive() && go->Name() == name) return go->GetComponent<UIGamepadObject>();
    }
    return nullptr;
}

std::string SelectedName() {
    UIGamepadController* controller = Controller();
    UIGamepadRoadmap* roadmap = controller != nullptr ? controller->CurrentRoadmap() : nullptr;
    UIGamepadObject* selected = roadmap != nullptr ? roadmap->Selected() : nullptr;
    return selected != nullptr ? selected->GetGameObject()->Name() : "<none>";
}

}  // namespace game::gamepad_test
