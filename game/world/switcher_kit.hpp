#pragma once

#include <string>

#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "game/world/i_switcher_base.hpp"
#include "game/world/interactable_obj.hpp"

namespace game {

// What the five levers share: offering the action button while the hero is near, the press that
// flips the lever and hands it to the camera's event look (or switches at once), forwarding the
// lever's state to the driven object, and showing the state again after a checkpoint restore.
// Each lever class registers itself with the level-object base as its declared base; this
// helper only holds the common fields and steps. A lever shows its state through SwitchPosition.
class SwitcherKit : public InteractableObj, public ISwitcherBase {
  public:
    // The object it drives; it must carry an InteractableObj (a door, an elevator, a platform).
    engine::Handle<engine::GameObject> AttachedObject;
    // Hand the press to the camera's event look instead of switching at once.
    bool CameraFollowNeeded = true;
    // The lever's on/off state (property IsActive).
    bool isActive = false;
    // Pressed once: it no longer offers the action button.
    bool WasUsed = false;
    // Raised with "IsActive" whenever the state is set.
    engine::PropertyChangedEvent PropertyChanged;

    bool IsActive() const { return isActive; }
    void SetIsActive(bool value);

    engine::GameObject* GetAttachedObject() override { return AttachedObject.Get(); }

    void Start() override;
    // The hero is near: offer the action button unless the lever was used.
    void Active() override;
    // Withdraw the action button.
    void Inactive() override;
    // Flip the lever and hand it over (to the camera, or switch at once).
    void ButtonPressed() override;
    // Ignores its argument: forwards the lever's own state to the driven object.
    void Switch(bool on) override;
    // After a checkpoint restore: show the restored state.
    void CheckpointActivation();

  protected:
    // Shows the current state (animator state, sprite or skeletal animation).
    virtual void SwitchPosition() = 0;
    // Takes the lever's visual components before the first state is shown.
    virtual void TakeVisual() {}
    // The "Pull" request of the levers that have a sound.
    virtual void PullSound() {}
    // The class name for log lines.
    virtual const char* Kind() const = 0;

    engine::Handle<InteractableObj> _ourObj;

  private:
    bool _started = false;
};

}  // namespace game
