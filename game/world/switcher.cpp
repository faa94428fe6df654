/*
 * Hooks a lever with a keyframe animator into SwitcherKit, whose start, press and checkpoint steps
 * call the methods here.
 */
#include "game/world/switcher.hpp"

#include "engine/core/game_object.hpp"

namespace game {

ENGINE_REGISTER(Switcher, "Assets.Scripts.AdditionalObjects.Switcher",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void Switcher::Reflect(engine::ClassBuilder<Switcher>& c) {
    using S = Switcher;
    c.Field("AttachedObject", &S::AttachedObject)
        .Field("CameraFollowNeeded", &S::CameraFollowNeeded)
        .Field("isActive", &S::isActive)
        .Field("WasUsed", &S::WasUsed)
        .Field("_animator", &S::_animator, engine::Private)
        .Field("SoundEvent", &S::SoundEvent)
        .Field("_ourObj", &S::_ourObj, engine::Private)
        .Field("PropertyChanged", &S::PropertyChanged);
    c.Method("CheckpointActivation", &S::CheckpointActivation);
}

// Runs from the kit's Start before the first SwitchPosition, which reads the handle stored here.
void Switcher::TakeVisual() {
    _animator = GetComponent<engine::Animator>();
}

void Switcher::SwitchPosition() {
    if (engine::Animator* animator = _animator.Get())
        animator->Play(isActive ? "SwitcherOn" : "SwitcherOff");
}

// The kit calls this on a press, after the state has flipped; showing the state at start or after
// a checkpoint restore stays silent.
void Switcher::PullSound() {
    SoundEvent.Invoke("Pull", false, 0, 0);
}

}  // namespace game
