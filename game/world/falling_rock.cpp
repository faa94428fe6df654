/*
 * Drives the fall by computing the height from the elapsed time. Start picks a sprite, casts a ray
 * down to measure the drop and records the starting position and shadow scale; Update then sets
 * the height, casts again and resizes the shadow. The last ray result is kept between frames, so
 * that Update can tell when a step would pass the ground. That test and the trigger contact both
 * end in Burst.
 */
#include "game/world/falling_rock.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/mathf.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"

namespace game {

ENGINE_REGISTER(FallingRock, "Assets.Scripts.AdditionalObjects.FallingRock",
                engine::kScriptComponentClassName);

void FallingRock::Reflect(engine::ClassBuilder<FallingRock>& c) {
    using R = FallingRock;
    c.Field("Transform", &R::Transform)
        .Field("ShadowTransform", &R::ShadowTransform)
        .Field("_layerMask", &R::_layerMask, engine::Private)
        .Field("_initialShadowSize", &R::_initialShadowSize, engine::Private)
        .Field("_initialPosition", &R::_initialPosition, engine::Private)
        .Field("_initialDistance", &R::_initialDistance, engine::Private)
        .Field("Sprites", &R::Sprites)
        .Field("SpriteRenderer", &R::SpriteRenderer)
        .Field("ParticleSystem", &R::ParticleSystem)
        .Field("_t", &R::_t, engine::Private)
        .Field("_soundEvent", &R::_soundEvent, engine::Private);
}

SoundAdditionalEvent& FallingRock::SoundEvent() {
    // The event is given its object on each access, so callers need no set-up call of their own.
    _soundEvent.Initialize(GetGameObject());
    return _soundEvent;
}

engine::Transform* FallingRock::Rock() const {
    return Transform.Get() != nullptr ? Transform.Get() : GetTransform();
}

engine::RaycastHit2D FallingRock::CastDown() const {
    const engine::Vector3 p = Rock()->Position();
    return engine::Physics2D::Raycast({p.x, p.y}, {0, -1}, RayLength, _layerMask);
}

void FallingRock::Start() {
    if (Sprites.Length() > 0 && SpriteRenderer.Get() != nullptr) {
        SpriteRenderer->SetSprite(Sprites[engine::Random::Range(0, Sprites.Length())]);
    } else {
        engine::Log::Error("FallingRock: " + Name() +
                           " has no sprites or no sprite renderer; it keeps its sprite");
    }
    // The mask must be set before CastDown, which filters by it; the trigger test reads it too.
    _layerMask = engine::Layers::GetMask({"ParticlesColliders"});
    _initialPosition = Rock()->Position();
    _raycast = CastDown();
    // Zero stands for no ground found; Update then leaves the shadow alone and so never divides by
    // it.
    _initialDistance = _raycast ? engine::Vector2::Distance(
                                      {_initialPosition.x, _initialPosition.y}, _raycast.point)
                                : 0;
    if (_initialDistance <= 0)
        engine::Log::Error("FallingRock: " + Name() +
                           " finds no ground below it; its shadow stays as it is");
    if (engine::Transform* shadow = ShadowTransform.Get())
        _initialShadowSize = shadow->LocalScale();
    _t = 0;
    StartSequence("PlaySound", PlaySound());
}

engine::Sequence FallingRock::PlaySound() {
    co_await engine::WaitSeconds(SoundDelay);
    SoundEvent().Invoke("Rock", false, 0, 0);
}

void FallingRock::Update() {
    _t += engine::Time::DeltaTime();
    engine::Transform* rock = Rock();
    const engine::Vector3 p = rock->Position();
    // The drop is 4.9 times the fourth power of the time: about 0.31 after half a second, 4.9
    // after one and 78.4 after two.
    const float y = _initialPosition.y - 0.5f * _gravity * std::pow(_t, 4.0f);
    // Late in its fall a frame's drop can pass the ground that the last ray found: it lands
    // there instead of falling on through.
    if (_raycast && y < _raycast.point.y) {
        rock->SetPosition({p.x, _raycast.point.y, p.z});
        Burst();
        return;
    }
    rock->SetPosition({p.x, y, p.z});

    // This hit places the shadow now and serves as the landing height in the next frame's test.
    _raycast = CastDown();
    engine::Transform* shadow = ShadowTransform.Get();
    if (!_raycast || shadow == nullptr || _initialDistance <= 0) return;
    const engine::Vector3 now = rock->Position();
    const float d = engine::Vector2::Distance({now.x, now.y}, _raycast.point);
    shadow->SetPosition({_raycast.point.x, _raycast.point.y, shadow->Position().z});
    const float w = _initialShadowSize.x;
    // The width grows as the distance shrinks: with a full width of 2 and a drop of 10, it is 0 at
    // distance 10 and 1.5 at distance 2.5.
    shadow->SetLocalScale(
        {w - engine::Mathf::Lerp(0, w, d / _initialDistance), _initialShadowSize.y, 1});
}

void FallingRock::OnTriggerEnter2D(engine::Collider2D* other) {
    if ((_layerMask.value & (1u << other->GetGameObject()->Layer())) == 0) return;
    Burst();
}

void FallingRock::Burst() {
    // Update and the trigger contact can both get here, so the flag keeps the burst from playing
    // twice.
    if (_landed) return;
    _landed = true;
    if (engine::ParticleSystem* burst = ParticleSystem.Get()) {
        // Detached with its world position kept, the burst outlives the rock; its own object is
        // destroyed after the particle duration.
        burst->GetTransform()->SetParent(nullptr, true);
        burst->Play();
        engine::Destroy(burst->GetGameObject(), burst->Main().duration);
    }
    engine::Destroy(GetGameObject());
}

}  // namespace game
