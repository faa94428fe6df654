/*
 * Plugs a skeletal lever with a sound into SwitcherKit, which calls SwitchPosition at start, on a
 * state change and after a checkpoint restore, and PullSound on a press.
 */
#include "game/world/switcher_dark_wood.hpp"

#include "engine/skeleton/animation_state.hpp"

namespace game {

ENGINE_REGISTER(SwitcherDarkWood, "Assets.Scripts.AdditionalObjects.SwitcherDarkWood",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void SwitcherDarkWood::Reflect(engine::ClassBuilder<SwitcherDarkWood>& c) {
    using S = SwitcherDarkWood;
    c.Field("AttachedObject", &S::AttachedObject)
        .Field("AnimationSystem", &S::AnimationSystem)
        .Field("CameraFollowNeeded", &S::CameraFollowNeeded)
        .Field("isActive", &S::isActive)
        .Field("WasUsed", &S::WasUsed)
        .Field("_soundEvent", &S::_soundEvent, engine::Private)
        .Field("_ourObj", &S::_ourObj, engine::Private)
        .Field("PropertyChanged", &S::PropertyChanged);
    c.Method("CheckpointActivation", &S::CheckpointActivation);
}

void SwitcherDarkWood::SwitchPosition() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    // Without a skeleton or its state the lever still switches, with no animation.
    if (skeleton != nullptr && skeleton->State() != nullptr)
        skeleton->State()->SetAnimation(0, isActive ? "On" : "Off", false);
}

void SwitcherDarkWood::PullSound() {
    // Binding comes right before the request, so the event has this lever's object when it is
    // invoked.
    _soundEvent.Initialize(GetGameObject());
    _soundEvent.Invoke("Pull", false, 0, 0);
}

}  // namespace game
