/*
 * Shows the swamp lever's state on an animator and a sprite, while SwitcherKit handles the press,
 * the camera and the driven object.
 */
#include "game/world/switcher_swamp.hpp"

#include "engine/core/game_object.hpp"

namespace game {

ENGINE_REGISTER(SwitcherSwamp, "Assets.Scripts.AdditionalObjects.SwitcherSwamp",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void SwitcherSwamp::Reflect(engine::ClassBuilder<SwitcherSwamp>& c) {
    using S = SwitcherSwamp;
    c.Field("AttachedObject", &S::AttachedObject)
        .Field("OnSprite", &S::OnSprite)
        .Field("OffSprite", &S::OffSprite)
        .Field("StateRenderer", &S::StateRenderer)
        .Field("CameraFollowNeeded", &S::CameraFollowNeeded)
        .Field("isActive", &S::isActive)
        .Field("WasUsed", &S::WasUsed)
        .Field("_animator", &S::_animator, engine::Private)
        .Field("_ourObj", &S::_ourObj, engine::Private)
        .Field("PropertyChanged", &S::PropertyChanged);
    c.Method("CheckpointActivation", &S::CheckpointActivation);
}

// The kit's Start calls this once it has found an attached object, ahead of the first
// SwitchPosition.
void SwitcherSwamp::TakeVisual() {
    _animator = GetComponent<engine::Animator>();
}

// Both outputs follow isActive: false plays "SwampSwitcherOff" and shows OffSprite. Each is
// checked on its own, so a lever lacking one still shows the other.
void SwitcherSwamp::SwitchPosition() {
    if (engine::Animator* animator = _animator.Get())
        animator->Play(isActive ? "SwampSwitcherOn" : "SwampSwitcherOff");
    if (engine::SpriteRenderer* renderer = StateRenderer.Get())
        renderer->SetSprite(isActive ? OnSprite : OffSprite);
}

}  // namespace game
