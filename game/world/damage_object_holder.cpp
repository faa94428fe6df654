/*
 * Ages the object every frame and destroys it past its lifetime, or ends it sooner through
 * CustomDestroy when a trigger contact calls for that. Both ways finish by destroying the object,
 * but only CustomDestroy shows the end effect and lets the trail fade.
 */
#include "game/world/damage_object_holder.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/collider_2d.hpp"

namespace game {

ENGINE_REGISTER(DamageObjectHolder, "Assets.Scripts.AdditionalObjects.DamageObjectHolder",
                engine::kScriptComponentClassName);

void DamageObjectHolder::Reflect(engine::ClassBuilder<DamageObjectHolder>& c) {
    using D = DamageObjectHolder;
    c.Field("DestroyOnTime", &D::DestroyOnTime)
        .Field("Damage", &D::Damage)
        .Field("RemoveDamageOnCollision", &D::RemoveDamageOnCollision)
        .Field("IgnoreFloating", &D::IgnoreFloating)
        .Field("DestructionNeededOnLvlLoad", &D::DestructionNeededOnLvlLoad)
        .Field("ParticleSystemToDestroy", &D::ParticleSystemToDestroy)
        .Field("ParticleSystemObject", &D::ParticleSystemObject)
        .Field("_timeAlive", &D::_timeAlive, engine::Private);
    c.SequenceMethod("CustomDestroy", &D::CustomDestroy);
}

void DamageObjectHolder::Start() {
    _timeAlive = 0;
}

void DamageObjectHolder::Update() {
    _timeAlive += engine::Time::DeltaTime();
    if (_timeAlive > DestroyOnTime) engine::Destroy(GetGameObject());
}

void DamageObjectHolder::OnTriggerEnter2D(engine::Collider2D* other) {
    // The name is tested first, so a passed-over collider cannot end the object even when
    // RemoveDamageOnCollision is set.
    if (IgnoreFloating && other->GetGameObject()->Name() == FloatingName) return;
    if (ParticleSystemObject.Get() != nullptr || RemoveDamageOnCollision)
        StartSequence("CustomDestroy", CustomDestroy());
}

engine::Sequence DamageObjectHolder::CustomDestroy() {
    co_await engine::EndOfFrame();
    if (engine::GameObject* effect = ParticleSystemObject.Get()) effect->SetActive(true);
    // Destroying an object takes its children with it, so they are detached first; an effect or
    // trail parented here then outlives it.
    GetTransform()->DetachChildren();
    if (engine::ParticleSystem* trail = ParticleSystemToDestroy.Get()) {
        trail->Stop();
        engine::Destroy(trail->GetGameObject(), TrailFadeTime);
        // Set after the detaching, when the local scale no longer combines with this object's own.
        trail->GetTransform()->SetLocalScale({1, 1, 1});
    }
    engine::Destroy(GetGameObject());
}

}  // namespace game
