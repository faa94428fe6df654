/*
 * Runs an icicle through hanging, falling and landed. FixedUpdate watches the hero and calls Fall,
 * which marks _falling and starts FallActivation; that sequence sets Fell and makes the body
 * dynamic. The first collision that counts then sets _landed and holds the body again. Fell is
 * reflected while _falling and _landed are not, so CheckpointActivation rebuilds both from it.
 */
#include "game/world/winter_icicle.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/collision_2d.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(WinterIcicle, "Assets.Scripts.AdditionalObjects.WinterIcicle",
                engine::kScriptComponentClassName);

void WinterIcicle::Reflect(engine::ClassBuilder<WinterIcicle>& c) {
    using W = WinterIcicle;
    c.Field("ToPlayerFallDistanceY", &W::ToPlayerFallDistanceY)
        .Field("ToPlayerFallDistanceX", &W::ToPlayerFallDistanceX)
        .Field("FallStartParticlesObject", &W::FallStartParticlesObject)
        .Field("FallEndParticlesObject", &W::FallEndParticlesObject)
        .Field("Rigidbody", &W::Rigidbody)
        .Field("Transform", &W::Transform)
        .Field("del", &W::del)
        .Field("_fallTime", &W::_fallTime, engine::Private)
        .Field("Fell", &W::Fell)
        .Field("_soundEvent", &W::_soundEvent, engine::Private);
    c.Method("CheckpointActivation", &W::CheckpointActivation);
    c.SequenceMethod("FallActivation", &W::FallActivation);
}

namespace {

bool IsHero(const engine::GameObject* go) {
    return go->CompareTag("Player") || go->CompareTag("Leg");
}

}  // namespace

SoundAdditionalEvent& WinterIcicle::SoundEvent() {
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

engine::Transform* WinterIcicle::Icicle() const {
    return Transform.Get() != nullptr ? Transform.Get() : GetTransform();
}

void WinterIcicle::Switch(const engine::Handle<engine::GameObject>& effect, bool on) {
    if (engine::GameObject* go = effect.Get()) go->SetActive(on);
}

void WinterIcicle::Hold() {
    engine::Rigidbody2D* body = Rigidbody.Get();
    if (body == nullptr) return;
    body->SetSimulated(true);
    body->SetBodyType(engine::RigidbodyType2D::Kinematic);
    // A kinematic body keeps moving at the velocity it has, so both velocities are cleared or the
    // icicle would drift on.
    body->SetVelocity({0, 0});
    body->SetAngularVelocity(0);
}

void WinterIcicle::Start() {
    if (Rigidbody.Get() == nullptr)
        engine::Log::Error("WinterIcicle: " + Name() + " has no rigid body; it never falls");
    _falling = Fell;
    Hold();
}

void WinterIcicle::FixedUpdate() {
    if (Fell) return;
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hero == nullptr) return;
    const engine::Vector3 h = hero->GetTransform()->Position();
    const engine::Vector3 i = Icicle()->Position();
    // With the defaults 4 and 6, an icicle at (10, 8) falls for a hero at (12, 3): 2 < 4, 3 < 8
    // and 5 < 6. For a hero at y = 2 the height difference is 6, which is not below 6, and it
    // hangs on.
    if (std::fabs(h.x - i.x) < ToPlayerFallDistanceX && h.y < i.y &&
        std::fabs(h.y - i.y) < ToPlayerFallDistanceY)
        Fall();
}

void WinterIcicle::Fall() {
    // FixedUpdate can call again before Fell is set; _falling keeps the effect, sound and sequence
    // from starting twice.
    if (_falling || Rigidbody.Get() == nullptr) return;
    _falling = true;
    Switch(FallStartParticlesObject, true);
    SoundEvent().Invoke("Drop", false, 0, 0);
    StartSequence("FallActivation", FallActivation());
}

engine::Sequence WinterIcicle::FallActivation() {
    co_await engine::WaitSeconds(0);
    Fell = true;
    _landed = false;
    if (engine::Rigidbody2D* body = Rigidbody.Get())
        body->SetBodyType(engine::RigidbodyType2D::Dynamic);
    // OnCollisionEnter2D measures del from this moment, not from the call to Fall.
    _fallTime = engine::Time::GameTime();
}

void WinterIcicle::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!IsHero(other->GetGameObject())) return;
    if (FSMCharacterControl* hero = FSMCharacterControl::Instance.Get())
        hero->ApplyDamage(1, false);
}

void WinterIcicle::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::Collider2D* other = collision.collider.Get();
    // Touching the hero does not count as landing, and _landed keeps later contacts from repeating
    // the sound and effect.
    if (!Fell || _landed || other == nullptr || IsHero(other->GetGameObject())) return;
    // With del at 0.3, a release at 12.0 ignores a collision at 12.2 and lands on one at 12.5.
    if (engine::Time::GameTime() - _fallTime <= del) return;
    _landed = true;
    SoundEvent().Invoke("Land", false, 0, 0);
    Switch(FallEndParticlesObject, true);
    Hold();
}

void WinterIcicle::CheckpointActivation() {
    Hold();
    Switch(FallStartParticlesObject, false);
    Switch(FallEndParticlesObject, false);
    // Position and Fell come back with the snapshot: a restored hanging icicle can fall again.
    _falling = Fell;
    // An icicle restored as fallen counts as landed, so a later collision does not play the
    // landing again.
    _landed = Fell;
}

}  // namespace game
