#pragma once

#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// A level zone that widens the camera's view while the hero is inside, the more the nearer the
// hero is to its centre. Its object carries the tag "Interactable Objects" and a trigger box.
class CameraTrigger : public InteractableObj {
    ENGINE_CLASS(CameraTrigger)
  public:
    // Width of the trigger box, world units (its height is 2).
    float TiggerSize = 1;
    // Share of the camera's MaxCameraSize added at the centre, 0 to 1.
    float CameraSizeInfluence = 0;

    void Start() override;
    void Update() override;
    void Active() override;
    void Inactive() override;

  private:
    bool _isActive = false;
    engine::Handle<engine::Transform> _transform;
    bool _reportedMissing = false;
};

}  // namespace game
