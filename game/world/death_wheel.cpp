/*
 * Turns the object at a steady rate by scaling the speed with the frame time: 90 degrees per
 * second gives 1.8 degrees in a 0.02 second frame.
 */
#include "game/world/death_wheel.hpp"

#include "engine/core/engine.hpp"

namespace game {

ENGINE_REGISTER(DeathWheel, "Assets.Scripts.AdditionalObjects.DeathWheel",
                engine::kScriptComponentClassName);

void DeathWheel::Reflect(engine::ClassBuilder<DeathWheel>& c) {
    c.Field("_transform", &DeathWheel::_transform, engine::Private)
        .Field("RotationSpeed", &DeathWheel::RotationSpeed);
}

void DeathWheel::Start() {
    _transform = GetTransform();
}

void DeathWheel::Update() {
    // Uses the object's own transform when the stored handle is empty.
    engine::Transform* t = _transform.Get() != nullptr ? _transform.Get() : GetTransform();
    t->Rotate(RotationSpeed * engine::Time::DeltaTime());
}

}  // namespace game
