#pragma once

#include "engine/core/registry.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// A square zone that switches one level object to `Activate` while the hero is inside (on the
// contact and on every physics step of it).
class ObjectsActivationTrigger : public InteractableObj {
    ENGINE_CLASS(ObjectsActivationTrigger)
  public:
    engine::Handle<InteractableObj> ObjectToSwitch;
    bool Activate = false;
    // Side of its square trigger box, world units.
    float TriggerSize = 1;

    void Start() override;
    void Active() override;
    void Inactive() override {}
};

}  // namespace game
