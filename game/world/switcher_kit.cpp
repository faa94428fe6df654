/*
 * Turns a lever press into a state change on a driven object. A press flips isActive, which raises
 * PropertyChanged and so redraws the lever, then goes to the camera or straight to Switch, which
 * passes isActive on. Start has to run first, since it subscribes the redraw and looks up the
 * driven InteractableObj.
 */
#include "game/world/switcher_kit.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

void SwitcherKit::SetIsActive(bool value) {
    isActive = value;
    PropertyChanged.Raise("IsActive");
}

void SwitcherKit::Start() {
    // Without an attached object _started stays false, so there is no redraw subscription and
    // CheckpointActivation does nothing.
    if (!AttachedObject) {
        engine::Log::Error("Attach an object to Switcher!");
        return;
    }
    _ourObj = AttachedObject->GetComponent<InteractableObj>();
    PropertyChanged.Add([this](const std::string&) { SwitchPosition(); }, this);
    TakeVisual();
    _started = true;
    SwitchPosition();
}

void SwitcherKit::Active() {
    if (WasUsed) return;
    if (UIController* hud = UIController::InstanceFor(Kind())) hud->SetActionButtonActive(this);
}

void SwitcherKit::Inactive() {
    if (UIController* hud = UIController::InstanceFor(Kind())) hud->SetActionButtonInactive();
}

void SwitcherKit::ButtonPressed() {
    SetIsActive(!isActive);
    CameraFollowSquare* camera = CameraFollowSquare::Instance.Get();
    if (CameraFollowNeeded && camera != nullptr) {
        camera->SetEventTrigger(this);
    } else {
        if (CameraFollowNeeded)
            engine::Log::Error(std::string(Kind()) +
                               ": there is no follow camera; the lever switches at once");
        Switch(true);
    }
    PullSound();
    // From here on Active returns early, so the button stays withdrawn on the hero's next
    // approach.
    WasUsed = true;
    Inactive();
}

// After a flip from true to false, Switch(true) still sends false.
void SwitcherKit::Switch(bool) {
    InteractableObj* driven = _ourObj.Get();
    if (driven == nullptr) {
        engine::Log::Error(std::string(Kind()) + ": " + GetGameObject()->Name() +
                           " drives no level object; the switch is not forwarded");
        return;
    }
    driven->Switch(isActive);
}

void SwitcherKit::CheckpointActivation() {
    if (_started) SwitchPosition();
}

}  // namespace game
