/*
 * Exposes the effect's tuning and working values to the engine's reflection, restarts its clock
 * and speed on enable and switches itself off on destruction.
 */
#include "game/world/collection_particles.hpp"

namespace game {

ENGINE_REGISTER(CollectionParticles, "Assets.Scripts.AdditionalObjects.CollectionParticles",
                engine::kScriptComponentClassName);

void CollectionParticles::Reflect(engine::ClassBuilder<CollectionParticles>& c) {
    using P = CollectionParticles;
    c.Field("Speed", &P::Speed);
    c.Field("SmoothSpeed", &P::SmoothSpeed);
    c.Field("BurstCount", &P::BurstCount);
    c.Field("_transform", &P::_transform, engine::Private);
    c.Field("_target", &P::_target, engine::Private);
    c.Field("_time", &P::_time, engine::Private);
    c.Field("_currentSpeed", &P::_currentSpeed, engine::Private);
    c.Field("_refDamp", &P::_refDamp, engine::Private);
    c.Field("_aspect", &P::_aspect, engine::Private);
}

void CollectionParticles::OnEnable() {
    _transform = GetTransform();
    // Only these two values restart; _target, _refDamp and _aspect keep what they held before the
    // component was enabled again.
    _time = 0;
    _currentSpeed = 0;
}

void CollectionParticles::OnDestroy() {
    SetEnabled(false);
}

}  // namespace game
