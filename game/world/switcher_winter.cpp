/*
 * Plays the winter lever's moves and lets each settle into a looping idle. SwitcherKit's Start
 * calls TakeVisual, which listens for finished animations, and then SwitchPosition, which plays
 * the first move. When a move completes, HandleAnimationEnd picks the idle that matches it.
 */
#include "game/world/switcher_winter.hpp"

#include "engine/skeleton/animation_state.hpp"

namespace game {

ENGINE_REGISTER(SwitcherWinter, "Assets.Scripts.AdditionalObjects.SwitcherWinter",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void SwitcherWinter::Reflect(engine::ClassBuilder<SwitcherWinter>& c) {
    using S = SwitcherWinter;
    c.Field("AttachedObject", &S::AttachedObject)
        .Field("AnimationSystem", &S::AnimationSystem)
        .Field("CameraFollowNeeded", &S::CameraFollowNeeded)
        .Field("isActive", &S::isActive)
        .Field("WasUsed", &S::WasUsed)
        .Field("_ourObj", &S::_ourObj, engine::Private)
        .Field("PropertyChanged", &S::PropertyChanged);
    c.Method("CheckpointActivation", &S::CheckpointActivation);
}

// The handler is added before the first SwitchPosition, so the move played at start also ends in
// its idle.
void SwitcherWinter::TakeVisual() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton != nullptr && skeleton->State() != nullptr)
        skeleton->State()->Complete.Add(
            [this](engine::TrackEntry* entry) { HandleAnimationEnd(entry); }, this);
}

void SwitcherWinter::SwitchPosition() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    if (skeleton != nullptr && skeleton->State() != nullptr)
        skeleton->State()->SetAnimation(0, isActive ? "activation" : "deactivation", false);
}

void SwitcherWinter::HandleAnimationEnd(engine::TrackEntry* entry) {
    engine::AnimationState* state = AnimationSystem.Get() ? AnimationSystem->State() : nullptr;
    if (state == nullptr) return;
    // The idle follows the name of the finished animation, not isActive. A completed idle matches
    // neither name, so it is left running.
    if (entry->AnimationName() == "activation") state->SetAnimation(0, "active_idle", true);
    if (entry->AnimationName() == "deactivation") state->SetAnimation(0, "inactive_idle", true);
}

}  // namespace game
