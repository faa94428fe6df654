#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "game/ui/gamepad/ui_gamepad_object.hpp"

namespace game {

// One screen (or group of controls) for the gamepad: its selectable objects with their
// neighbours, the selected one, and where "Cancel" leads. The base moves the selection to the
// selected object's neighbour in the pushed direction; the wheel and the slider override that.
class UIGamepadRoadmap : public engine::ScriptComponent {
    ENGINE_CLASS(UIGamepadRoadmap)
  public:
    int CurrentSelect = 0;
    engine::Array<engine::Handle<UIGamepadObject>> GamepadObjects;
    int PreviousRoadmap = -1;  // where "Cancel" returns to; -1: none
    bool ProcessBack = true;   // "Cancel" here also runs the menu's back step

    void Start() override;
    void Update() override;

    virtual void OnForward();
    virtual void OnUp();
    virtual void OnDown();
    virtual void OnBackward();
    virtual void OnEnter();
    virtual void Remove() {}
    virtual void OnFrame() {}
    virtual void OnUse();

    // The selected object; null when CurrentSelect is outside GamepadObjects or its object is
    // gone.
    UIGamepadObject* Selected() const;
    // Whether any of its objects is there (a list the scene loader rejected is empty).
    bool HasObjects() const;

  protected:
    // The selected object for a step that needs one; a selection outside the list is logged.
    UIGamepadObject* SelectedFor(const char* operation) const;
    // Moves the selection to `next`, a neighbour of the selected object, if there is one.
    void MoveTo(const engine::Handle<UIGamepadObject> UIGamepadObject::*neighbour);
};

}  // namespace game
