/*
 * Turns the hero's first step into the arena into the start of the scorpion fight.
 * OnTriggerEnter2D does the immediate part in one call and leaves the rest to two sequences that
 * run side by side, SecondShake and StartBoss. A missing camera or animator is logged and passed
 * over, so the boss still comes.
 */
#include "game/bosses/scorpion_boss_fight_zone.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/scorpion_boss.hpp"
#include "game/world/camera_follow_square.hpp"

namespace game {

ENGINE_REGISTER(ScorpionBossFightZone, "Assets.Scripts.NPC.Bosses.ScorpionBossFightZone",
                engine::kScriptComponentClassName);

void ScorpionBossFightZone::Reflect(engine::ClassBuilder<ScorpionBossFightZone>& c) {
    using Z = ScorpionBossFightZone;
    c.Field("Animator", &Z::Animator);
    c.Field("AnimationToPlay", &Z::AnimationToPlay);
    c.Field("Boss", &Z::Boss);
    c.Field("ObjectsToActivate", &Z::ObjectsToActivate);
    c.Field("_fired", &Z::_fired, engine::Private);
}

namespace {

std::string Where(const engine::Component& c) {
    return "ScorpionBossFightZone: " + c.GetGameObject()->Name();
}

void Shake(float amount) {
    if (CameraFollowSquare* camera = CameraFollowSquare::Instance.Get())
        camera->ShakeCamera(amount, 1, false, 0, false);
}

}  // namespace

void ScorpionBossFightZone::OnTriggerEnter2D(engine::Collider2D* other) {
    if (_fired || other == nullptr || !other->GetGameObject()->CompareTag("Player")) return;
    // Set before anything else, so a second contact that arrives while the trigger still exists
    // does nothing.
    _fired = true;
    const std::string who = Where(*this);
    engine::Animator* animator = Animator.Get();
    engine::Camera* camera = engine::Camera::Main();
    if (animator != nullptr && camera != nullptr) {
        camera->GetTransform()->SetParent(animator->GetTransform(), true);
    } else {
        engine::Log::Error(who + ": no animator or no main camera; the camera stays as it is");
    }
    for (const engine::Handle<engine::GameObject>& h : ObjectsToActivate) {
        if (engine::GameObject* o = h.Get()) o->SetActive(true);
    }
    BossKit::StartBossMusic(who);
    // Checked apart from the camera, so the arena's animation plays even without a main camera.
    if (animator != nullptr) {
        animator->SetEnabled(true);
        animator->Play(AnimationToPlay);
    }
    // Only the collider goes; the object and this component stay, because the sequences started
    // below belong to them.
    if (auto* trigger = GetComponent<engine::BoxCollider2D>()) engine::Destroy(trigger);
    // Reported here because Shake is silent without a camera and runs twice.
    if (CameraFollowSquare::Instance.Get() == nullptr)
        engine::Log::Error(who + ": there is no follow camera; the ground does not shake");
    Shake(3);
    StartSequence("SecondShake", SecondShake());
    StartSequence("StartBoss", StartBoss());
}

engine::Sequence ScorpionBossFightZone::SecondShake() {
    co_await engine::WaitSeconds(SecondShakeDelay);
    Shake(4);
}

engine::Sequence ScorpionBossFightZone::StartBoss() {
    co_await engine::WaitSeconds(BossDelay);
    // The boss is looked up after the wait rather than held across it.
    ScorpionBoss* boss = Boss.Get();
    if (boss == nullptr) {
        engine::Log::Error(Where(*this) + ": it has no boss; the arena has no fight");
        co_return;
    }
    // The object is switched on first, since Activate plays an animation and starts a sequence on
    // it.
    boss->GetGameObject()->SetActive(true);
    boss->Activate();
}

}  // namespace game
