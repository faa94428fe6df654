/*
 * Carries a soul from waiting to pickup. Each frame Update measures the gap to the hero, sets
 * _toPlayer once the gap is small enough and from then on closes it, starting the loop sound a
 * single time through _looped. InitiateDestruction switches the collider off, which also ends the
 * movement in Update, and starts the Destruction sequence, which makes the effects, shrinks the
 * object and deactivates it instead of destroying it. CheckpointActivation can therefore reset the
 * same object later, while OnSerialize settles beforehand whether the soul still counts as boxed.
 */
#include "game/world/coin_soul.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "game/foundation/dont_save_field.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(CoinSoul, "Assets.Scripts.AdditionalObjects.CoinSoul",
                engine::kScriptComponentClassName);

void CoinSoul::Reflect(engine::ClassBuilder<CoinSoul>& c) {
    using S = CoinSoul;
    c.Field("DestructionSpeed", &S::DestructionSpeed);
    c.Field("ToCounterParticlesTemplate", &S::ToCounterParticlesTemplate);
    c.Field("OnDestroyParticlesTemplate", &S::OnDestroyParticlesTemplate);
    c.Field("Animator", &S::Animator);
    c.Field("_transform", &S::_transform, engine::Private);
    c.Field("_collider", &S::_collider, engine::Private);
    c.Field("_toPlayer", &S::_toPlayer, engine::Private);
    c.Field("BlockFlying", &S::BlockFlying);
    c.Field("WasCollected", &S::WasCollected);
    c.Field("Boxed", &S::Boxed, engine::Public | DontSaveField);
    c.Field("ConnectedWith", &S::ConnectedWith, engine::Public | DontSaveField);
    c.Field("_soundLoopEvent", &S::_soundLoopEvent, engine::Private);
    c.Field("_looped", &S::_looped, engine::Private);
    c.Method("InitiateDestruction", &S::InitiateDestruction);
    c.Method("OnSerialize", &S::OnSerialize);
    c.Method("CheckpointActivation", &S::CheckpointActivation);
    c.SequenceMethod("Destruction", &S::Destruction);
}

namespace {

// The first and second phase of the shrinking end at these x scales.
constexpr float kShrinkFirstEnd = 0.4f;
constexpr float kShrinkLastEnd = 0.2f;

}  // namespace

::game::SoundLoopAdditionalEvent& CoinSoul::SoundLoopAdditionalEvent() {
    // Bound on each call, so a caller never gets the event without its object, whatever ran
    // before.
    _soundLoopEvent.Initialize(GetGameObject());
    return _soundLoopEvent;
}

void CoinSoul::OnEnable() {
    _transform = GetTransform();
    _collider = GetComponent<engine::BoxCollider2D>();
    if (!_collider) {
        engine::Log::Error("CoinSoul: " + GetGameObject()->Name() +
                           " has no box collider; it can be neither picked up nor fly");
    }
    // From a random point of the bobbing, so that souls do not bob in step.
    if (engine::Animator* animator = Animator.Get()) {
        animator->Play(IdleState, 0, engine::Random::Range(0.0f, 1.0f));
    }
}

void CoinSoul::Update() {
    // Leaving before the distance test means a blocked soul neither sets _toPlayer nor starts the
    // loop sound.
    if (BlockFlying) return;
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) {
        if (!_reportedNoHero) {
            // Remembered so that a level without a hero logs this once per soul and not once per
            // frame.
            _reportedNoHero = true;
            engine::Log::Error("CoinSoul: there is no hero; " + GetGameObject()->Name() +
                               " does not fly");
        }
        return;
    }
    engine::Transform* own = GetTransform();
    const engine::Vector3 heroPosition = hero->GetTransform()->Position();
    const engine::Vector3 position = own->Position();
    const float distance = engine::Vector2::Distance(
        engine::Vector2(position.x, position.y), engine::Vector2(heroPosition.x, heroPosition.y));
    // Only x and y count here, so a difference in depth does not delay the start. The flag is not
    // cleared when the hero moves away again; CheckpointActivation resets it.
    if (distance < FlightStartDistance) _toPlayer = true;
    if (!_toPlayer) return;
    if (!_looped) {
        SoundLoopAdditionalEvent().Invoke(FlyLoop, true);
        _looped = true;
    }
    engine::BoxCollider2D* collider = _collider.Get();
    // A picked-up soul has its collider off and so shrinks where it was taken instead of trailing
    // the hero.
    if (collider != nullptr && collider->Enabled()) {
        // The step is a share of the gap that is left, so the soul slows as it gets near: with a
        // gap of 2.5 and a frame of 0.02 seconds it moves 2.5 * 0.02 * 8 = 0.4.
        own->Translate((heroPosition - position) * (engine::Time::DeltaTime() * FlightRate),
                       engine::Space::World);
    }
}

void CoinSoul::InitiateDestruction() {
    if (engine::BoxCollider2D* collider = _collider.Get()) collider->SetEnabled(false);
    StartSequence("Destruction", Destruction());
}

// An unset template costs only its own effect; `field` serves to name it in the log.
void CoinSoul::MakeEffect(const engine::Handle<engine::GameObject>& source, const char* field,
                          engine::Vector3 at) {
    engine::GameObject* effectTemplate = source.Get();
    if (effectTemplate == nullptr) {
        engine::Log::Error("CoinSoul: " + GetGameObject()->Name() + " has no " + field +
                           "; that pickup effect is skipped");
        return;
    }
    // Effect templates are kept switched off in the scene; the copy plays.
    if (engine::GameObject* copy =
            engine::Instantiate(effectTemplate, at, engine::Quaternion::Identity())) {
        copy->SetActive(true);
    }
}

engine::Sequence CoinSoul::Destruction() {
    engine::Transform* own = GetTransform();
    const engine::Vector3 at = own->Position();
    MakeEffect(ToCounterParticlesTemplate, "ToCounterParticlesTemplate", at);
    MakeEffect(OnDestroyParticlesTemplate, "OnDestroyParticlesTemplate", at);

    auto shrink = [&] {
        const engine::Vector3 s = own->LocalScale();
        const float step = DestructionSpeed * engine::Time::DeltaTime();
        // The scale is read afresh for each step, and x and y lose the same amount, so a soul with
        // unequal scales changes its proportions as it shrinks.
        own->SetLocalScale(engine::Vector3(s.x - step, s.y - step, 0));
    };
    // Both loops need a positive DestructionSpeed to end. With speed 2.5 and frames of 0.1 seconds
    // the step is 0.25: a scale of 1 goes to 0.75, 0.5 and 0.25, which ends this loop, and one
    // step of the next loop brings it to about 0.
    while (own->LocalScale().x > kShrinkFirstEnd) {
        co_await engine::EndOfFrame();
        shrink();
    }
    while (own->LocalScale().x > kShrinkLastEnd) {
        co_await engine::EndOfFrame();
        shrink();
        // A long frame can step past zero here, and a negative scale would show the soul mirrored.
        if (own->LocalScale().x < 0) own->SetLocalScale(engine::Vector3::Zero());
    }
    GetGameObject()->SetActive(false);
}

void CoinSoul::OnSerialize() {
    // Its box has faded away: from now on the soul is a free soul of its own.
    if (!ConnectedWith) Boxed = false;
}

void CoinSoul::CheckpointActivation() {
    if (Boxed) {
        engine::Transform* box = ConnectedWith.Get();
        // A box that is merely inactive counts as gone too. The early return skips the resets
        // below, as the object is about to be removed.
        if (box == nullptr || !box->GetGameObject()->ActiveInHierarchy()) {
            engine::Destroy(GetGameObject());
            return;
        }
    }
    WasCollected = false;
    // A boxed soul's collider is left as it is; only a free soul is made collectable again here.
    if (!Boxed) {
        if (engine::BoxCollider2D* collider = _collider.Get()) collider->SetEnabled(true);
    }
    _toPlayer = false;
    // The loop is stopped only if it was started, and clearing _looped lets Update start it again
    // on the next flight.
    if (_looped) {
        SoundLoopAdditionalEvent().Invoke(FlyLoop, false);
        _looped = false;
    }
}

}  // namespace game
