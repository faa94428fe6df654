#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Base of the level objects that the hero uses or that react to him. The hero's trigger
// contacts call Active and Inactive, the action button or a tap calls ButtonPressed, and other
// objects (levers, trigger zones, the camera, bosses) call Switch.
//
// Level objects derive from it directly: checkpoint snapshots pack only components whose
// class's direct base is this one (or the script base or the enemy base).
class InteractableObj : public engine::ScriptComponent {
    ENGINE_CLASS(InteractableObj)
  public:
    // The hero is inside the object's trigger: called when the contact begins and again on
    // every physics step while it stays, so an object guards against repeats itself.
    virtual void Active() = 0;
    // The hero has left the trigger.
    virtual void Inactive() = 0;
    // The action button or a tap pressed the object.
    virtual void ButtonPressed() {}
    // Another object switches this one on (true) or off (false).
    virtual void Switch(bool /*on*/) {}
};

}  // namespace game
