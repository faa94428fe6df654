/*
 * Gives SwitcherKit the wasteland lever's look: an animator found on its own object and a sprite
 * renderer set through a reflected field.
 */
#include "game/world/switcher_wasteland.hpp"

#include "engine/core/game_object.hpp"

namespace game {

ENGINE_REGISTER(SwitcherWasteland, "Assets.Scripts.AdditionalObjects.SwitcherWasteland",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void SwitcherWasteland::Reflect(engine::ClassBuilder<SwitcherWasteland>& c) {
    using S = SwitcherWasteland;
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

// If the lever has no attached object, the kit's Start returns before calling this and _animator
// is not filled.
void SwitcherWasteland::TakeVisual() {
    _animator = GetComponent<engine::Animator>();
}

// Reads isActive afresh on each call, so after a checkpoint restore the same code redraws the
// restored value, for example true as "WastelandSwitcherOn" with OnSprite.
void SwitcherWasteland::SwitchPosition() {
    if (engine::Animator* animator = _animator.Get())
        animator->Play(isActive ? "WastelandSwitcherOn" : "WastelandSwitcherOff");
    if (engine::SpriteRenderer* renderer = StateRenderer.Get())
        renderer->SetSprite(isActive ? OnSprite : OffSprite);
}

}  // namespace game
