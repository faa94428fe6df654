/*
 * Sums the frame times and destroys the object once they exceed Lifetime, counting from zero again
 * on each enable.
 */
#include "game/world/destroy_on_time.hpp"

#include "engine/core/engine.hpp"

namespace game {

ENGINE_REGISTER(DestroyOnTime, "Assets.Scripts.AdditionalObjects.DestroyOnTime",
                engine::kScriptComponentClassName);

void DestroyOnTime::Reflect(engine::ClassBuilder<DestroyOnTime>& c) {
    c.Field("Lifetime", &DestroyOnTime::Lifetime)
        .Field("_timeAlive", &DestroyOnTime::_timeAlive, engine::Private);
}

void DestroyOnTime::OnEnable() {
    _timeAlive = 0;
}

void DestroyOnTime::Update() {
    _timeAlive += engine::Time::DeltaTime();
    // The comparison is strict, so a Lifetime of 0 ends at the first update with a nonzero frame
    // time.
    if (_timeAlive > Lifetime) engine::Destroy(GetGameObject());
}

}  // namespace game
