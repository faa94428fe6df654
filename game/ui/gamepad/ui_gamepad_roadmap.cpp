/*
 * Keeps which object of a screen is selected and moves that selection along the links the objects
 * hold to their neighbours. The controller calls the direction methods, OnEnter and OnUse; they
 * look up the selected object and pass the highlight or the use on to it. A move is checked
 * completely before the old object is dimmed, so a broken link leaves the selection where it was.
 */
#include "game/ui/gamepad/ui_gamepad_roadmap.hpp"

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/ui/gamepad/ui_gamepad_controller.hpp"

namespace game {

ENGINE_REGISTER(UIGamepadRoadmap, "Assets.Scripts.UI.Gamepad.UIGamepadRoadmap",
                engine::kScriptComponentClassName);

void UIGamepadRoadmap::Reflect(engine::ClassBuilder<UIGamepadRoadmap>& c) {
    c.Field("CurrentSelect", &UIGamepadRoadmap::CurrentSelect)
        .Field("GamepadObjects", &UIGamepadRoadmap::GamepadObjects)
        .Field("PreviousRoadmap", &UIGamepadRoadmap::PreviousRoadmap)
        .Field("ProcessBack", &UIGamepadRoadmap::ProcessBack)
        .Method("OnForward", &UIGamepadRoadmap::OnForward)
        .Method("OnUp", &UIGamepadRoadmap::OnUp)
        .Method("OnDown", &UIGamepadRoadmap::OnDown)
        .Method("OnBackward", &UIGamepadRoadmap::OnBackward)
        .Method("OnEnter", &UIGamepadRoadmap::OnEnter)
        .Method("Remove", &UIGamepadRoadmap::Remove)
        .Method("OnUse", &UIGamepadRoadmap::OnUse);
}

void UIGamepadRoadmap::Start() {
    // A selection the scene gives outside the list (or on an object that is gone) moves to the
    // first object there is.
    if (Selected() == nullptr) {
        for (int i = 0; i < GamepadObjects.Length(); ++i) {
            if (!GamepadObjects[i]) continue;
            engine::Log::Error("UIGamepadRoadmap: " + GetGameObject()->Name() +
                               " has no object at " + std::to_string(CurrentSelect) + "; object " +
                               std::to_string(i) + " is selected");
            CurrentSelect = i;
            break;
        }
    }
    // Runs for a roadmap that starts, current or not, and after the repair above so that it finds
    // the corrected selection. With no objects at all, OnEnter returns without doing anything.
    OnEnter();
}

bool UIGamepadRoadmap::HasObjects() const {
    for (const auto& o : GamepadObjects) {
        // One live object is enough; an empty list and a list of objects that are all gone both
        // give false, and the controller then passes this roadmap over.
        if (o) return true;
    }
    return false;
}

void UIGamepadRoadmap::Update() {
    OnFrame();
}

UIGamepadObject* UIGamepadRoadmap::Selected() const {
    // The index is a plain public field that the scene can set to anything, so it is tested on
    // every lookup.
    if (CurrentSelect < 0 || CurrentSelect >= GamepadObjects.Length()) return nullptr;
    return GamepadObjects[CurrentSelect].Get();
}

// Takes a pointer to one of the four neighbour fields, so all directions share the same checks.
void UIGamepadRoadmap::MoveTo(const engine::Handle<UIGamepadObject> UIGamepadObject::*neighbour) {
    if (!GetGameObject()->ActiveInHierarchy()) return;
    UIGamepadObject* selected = Selected();
    if (selected == nullptr) return;
    UIGamepadObject* next = (selected->*neighbour).Get();
    if (next == nullptr) return;
    // The neighbour's Index decides, not the neighbour itself: a neighbour with Index 2 selects
    // GamepadObjects[2]. Index must therefore match the object's place in the list, or a different
    // object lights up.
    const int index = next->Index;
    if (index < 0 || index >= GamepadObjects.Length() || !GamepadObjects[index]) {
        engine::Log::Error("UIGamepadRoadmap: " + GetGameObject()->Name() + ": the neighbour " +
                           next->GetGameObject()->Name() + " names the missing object " +
                           std::to_string(index) + "; not moved");
        return;
    }
    // Reached only when the selection will move, so a push towards a side without a neighbour does
    // not start the guard time, and a push the other way can act at once.
    if (UIGamepadController* controller = UIGamepadController::Instance.Get()) controller->Stamp();
    // Dimmed before the new one is lit: if a neighbour link leads back to the same object, it ends
    // up highlighted, not dimmed.
    selected->OnDeactive();
    CurrentSelect = index;
    GamepadObjects[CurrentSelect]->OnActive();
}

void UIGamepadRoadmap::OnForward() {
    MoveTo(&UIGamepadObject::RightObject);
}
void UIGamepadRoadmap::OnUp() {
    MoveTo(&UIGamepadObject::TopObject);
}
void UIGamepadRoadmap::OnDown() {
    MoveTo(&UIGamepadObject::BottomObject);
}
void UIGamepadRoadmap::OnBackward() {
    MoveTo(&UIGamepadObject::LeftObject);
}

UIGamepadObject* UIGamepadRoadmap::SelectedFor(const char* operation) const {
    UIGamepadObject* selected = Selected();
    // An empty list was reported by the scene loader already.
    if (selected == nullptr && GamepadObjects.Length() > 0) {
        engine::Log::Error("UIGamepadRoadmap." + std::string(operation) + ": " +
                           GetGameObject()->Name() + " has no object at " +
                           std::to_string(CurrentSelect) + "; skipped");
    }
    return selected;
}

void UIGamepadRoadmap::OnEnter() {
    UIGamepadObject* selected = SelectedFor("OnEnter");
    if (selected == nullptr) return;
    // Forces the highlight to start again. Without it, an object still marked active from an
    // earlier visit would make OnActive return early.
    selected->_isActive = false;
    selected->OnActive();
}

void UIGamepadRoadmap::OnUse() {
    // The object's OnUse may make another roadmap current through the controller, so nothing here
    // relies on this one still being current afterwards.
    if (UIGamepadObject* selected = SelectedFor("OnUse")) selected->OnUse();
}

}  // namespace game
