/*
 * Start sets up a brief effect and launches two independent sequences, one for its sound and one
 * for its removal; the object's destruction ends it all.
 */
#include "game/enemies/bullet_hit_holder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"

namespace game {

ENGINE_REGISTER_ENUM(BulletHitHolder::HitType, {BulletHitHolder::HitType::Hit, "Hit"},
                     {BulletHitHolder::HitType::Shield, "Shield"});
ENGINE_REGISTER(BulletHitHolder, "Assets.Scripts.NPC.BulletHitHolder",
                engine::kScriptComponentClassName);

void BulletHitHolder::Reflect(engine::ClassBuilder<BulletHitHolder>& c) {
    c.Field("Hit", &BulletHitHolder::Hit)
        .Field("Animator", &BulletHitHolder::Animator)
        .Field("SoundEvent", &BulletHitHolder::SoundEvent);
}

void BulletHitHolder::Start() {
    GetTransform()->SetEulerAngles(engine::Vector3(0, 0, engine::Random::Range(0.0f, 360.0f)));
    SoundEvent.Initialize(GetGameObject());
    StartSequence("PlaySound", PlaySound());
    // Without an animator only the picture is lost; sound and removal go on.
    if (engine::Animator* animator = Animator.Get()) animator->Play(AnimationState);
    StartSequence("RemoveLater", RemoveLater());
}

engine::Sequence BulletHitHolder::PlaySound() {
    // Hit is read only after this wait, which gives the creator the rest of the frame to set it;
    // read in Start, it could still be the default.
    co_await engine::EndOfFrame();
    if (Hit == HitType::Shield) SoundEvent.Invoke(ShieldSound, false, 0, 0);
}

engine::Sequence BulletHitHolder::RemoveLater() {
    co_await engine::WaitSeconds(Lifetime);
    engine::Destroy(GetGameObject());
}

}  // namespace game
