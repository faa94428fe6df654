/*
 * Runs the swamp arena from the hero's entry to the start of the fight, plus the animation-driven
 * pieces around it. The trigger puts the idle controller on the animator at start; the hero's
 * entry swaps it, makes the immediate changes and leaves the rest to three sequences, one at the
 * end of the frame and two after a delay. `_isActivated` guards the whole chain. The camera shakes
 * and the grabbing hand work the other way round: their animations call back into the code.
 */
#include "game/bosses/swamp_boss_arena.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/swamp_boss.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

ENGINE_REGISTER(SwampBossActivationTrigger, "Assets.Scripts.NPC.Bosses.SwampBossActivationTrigger",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(SwampBossAnimationEvents, "Assets.Scripts.NPC.Bosses.SwampBossAnimationEvents",
                engine::kScriptComponentClassName);
ENGINE_REGISTER(DirtHand, "Assets.Scripts.NPC.Bosses.DirtHand", engine::kScriptComponentClassName);

void SwampBossActivationTrigger::Reflect(engine::ClassBuilder<SwampBossActivationTrigger>& c) {
    using T = SwampBossActivationTrigger;
    c.Field("Animator", &T::Animator);
    c.Field("IdleController", &T::IdleController);
    c.Field("StartedController", &T::StartedController);
    c.Field("AnimationToPlay", &T::AnimationToPlay);
    c.Field("Boss", &T::Boss);
    c.Field("ComponentsToEnable", &T::ComponentsToEnable);
    c.Field("ObjectsToActivate", &T::ObjectsToActivate);
    c.Field("_isActivated", &T::_isActivated, engine::Private);
}

void SwampBossAnimationEvents::Reflect(engine::ClassBuilder<SwampBossAnimationEvents>& c) {
    c.Method("Shake", &SwampBossAnimationEvents::Shake);
    c.Method("ShakeActivate", &SwampBossAnimationEvents::ShakeActivate);
}

void DirtHand::Reflect(engine::ClassBuilder<DirtHand>& c) {
    c.Field("AnimationSystem", &DirtHand::AnimationSystem);
    c.Field("Collider", &DirtHand::Collider);
}

namespace {

std::string Who(const engine::Component& c) {
    return "SwampBossActivationTrigger: " + c.GetGameObject()->Name();
}

}  // namespace

void SwampBossActivationTrigger::Start() {
    if (engine::Animator* animator = Animator.Get()) {
        animator->SetController(IdleController);
    } else {
        engine::Log::Error(Who(*this) + ": it has no animator; the arena does not move");
    }
}

void SwampBossActivationTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
    // Two of the hero's colliders may enter in one step: the trigger fires once.
    if (_isActivated || other == nullptr || !other->GetGameObject()->CompareTag("Player")) return;
    const std::string who = Who(*this);
    engine::Animator* animator = Animator.Get();
    if (animator != nullptr) animator->SetController(StartedController);
    // Set even when the animator or the boss is absent: an incomplete arena logs its error and is
    // not tried again on the next entry.
    _isActivated = true;
    engine::Camera* camera = engine::Camera::Main();
    if (camera != nullptr && animator != nullptr) {
        // The true keeps the camera's world position while its parent changes, so the view does
        // not jump; from then on it moves with the animator's object.
        camera->GetTransform()->SetParent(animator->GetTransform(), true);
    }
    for (const engine::Handle<engine::GameObject>& h : ObjectsToActivate) {
        if (engine::GameObject* o = h.Get()) o->SetActive(true);
    }
    BossKit::StartBossMusic(who);
    if (animator != nullptr) animator->SetEnabled(true);
    // Only the box collider goes. The component has to stay, since the sequences started below run
    // on it.
    if (auto* trigger = GetComponent<engine::BoxCollider2D>()) engine::Destroy(trigger);
    if (SwampBoss* boss = Boss.Get()) {
        boss->Activate();
    } else {
        engine::Log::Error(who + ": it has no boss; the arena has no fight");
    }
    // The three run side by side. The last two both wait one second, so neither may rely on the
    // other having finished.
    StartSequence("AfterFrame", AfterFrame());
    StartSequence("EnableLater", EnableLater());
    StartSequence("StopAnimatorLater", StopAnimatorLater());
}

// The handles are resolved after the wait, because the hero, the boss or the animator may be gone
// by then; a missing one skips its own step and leaves the others working.
engine::Sequence SwampBossActivationTrigger::AfterFrame() {
    co_await engine::EndOfFrame();
    // Vertical speed alone is cleared, so a hero who jumped in stops rising or falling but keeps
    // the horizontal speed.
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get()) hero->Velocity.y = 0;
    if (SwampBoss* boss = Boss.Get()) BossKit::ShowBar(*boss, Who(*this));
    if (engine::Animator* animator = Animator.Get()) animator->Play(AnimationToPlay);
}

engine::Sequence SwampBossActivationTrigger::EnableLater() {
    co_await engine::WaitSeconds(EnableDelay);
    for (const engine::Handle<engine::ScriptComponent>& h : ComponentsToEnable) {
        if (engine::ScriptComponent* c = h.Get()) c->SetEnabled(true);
    }
}

// With the animator off, the arena and the camera hung under it hold the pose reached by then, so
// an AnimationToPlay longer than AnimatorTime is cut short.
engine::Sequence SwampBossActivationTrigger::StopAnimatorLater() {
    co_await engine::WaitSeconds(AnimatorTime);
    if (engine::Animator* animator = Animator.Get()) animator->SetEnabled(false);
}

namespace {

void ShakeCamera(float amount, float duration) {
    if (CameraFollowSquare* camera = CameraFollowSquare::Instance.Get()) {
        camera->ShakeCamera(amount, duration, false, 0, true);
    } else {
        engine::Log::Error("SwampBossAnimationEvents: there is no camera follow; no shake");
    }
}

}  // namespace

void SwampBossAnimationEvents::Shake() {
    ShakeCamera(0.4f, 0.5f);
}

// Much stronger and twice as long as Shake: amount 5 for 1 second against 0.4 for 0.5.
void SwampBossAnimationEvents::ShakeActivate() {
    ShakeCamera(5, 1);
}

void DirtHand::Start() {
    engine::SkeletonAnimation* skeleton = AnimationSystem.Get();
    engine::AnimationState* state = skeleton != nullptr ? skeleton->State() : nullptr;
    if (state == nullptr) {
        engine::Log::Error("DirtHand: " + Name() + " has no skeleton; it does not grab");
        return;
    }
    // The false plays it once without looping, so the first Complete marks the end of the grab and
    // may remove the hand.
    state->SetAnimation(0, Animation, false);
    state->Event.Add(this, &DirtHand::OnSkeletonEvent);
    state->Complete.Add(this, &DirtHand::OnSkeletonComplete);
}

// Event names other than these two are ignored. Without a collider the animation still runs to its
// end, but the events change nothing.
void DirtHand::OnSkeletonEvent(engine::TrackEntry*, const engine::SkeletonEvent& e) {
    engine::Collider2D* collider = Collider.Get();
    if (collider == nullptr) return;
    if (e.Name() == "hit") {
        collider->SetEnabled(true);
    } else if (e.Name() == "unhit") {
        collider->SetEnabled(false);
    }
}

// Removes the whole object, so the collider goes too, even if the animation ended without an
// "unhit" event.
void DirtHand::OnSkeletonComplete(engine::TrackEntry*) {
    engine::Destroy(GetGameObject());
}

}  // namespace game
