/*
 * Drives a transform along a closed path around its starting point from an endless per-frame
 * sequence. Start records the centre before it starts Levitation, since every frame's position is
 * that centre plus Offset at the current game time.
 */
#include "game/world/spikes_swim.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/mathf.hpp"

namespace game {

ENGINE_REGISTER(SpikesSwim, "Assets.Scripts.AdditionalObjects.SpikesSwim",
                engine::kScriptComponentClassName);

void SpikesSwim::Reflect(engine::ClassBuilder<SpikesSwim>& c) {
    using S = SpikesSwim;
    c.Field("Size", &S::Size)
        .Field("TimeOffset", &S::TimeOffset)
        .Field("AngleMultiplier", &S::AngleMultiplier)
        .Field("Transform", &S::Transform)
        .Field("_initialPosition", &S::_initialPosition, engine::Private);
    c.SequenceMethod("Levitation", &S::Levitation);
}

engine::Vector3 SpikesSwim::Offset(float a, float t) {
    const float k = PathScale * a;
    const float s = std::sin(t);
    const float c = std::cos(t);
    // The divisor is at least 1, so the division holds for every t.
    const float d = s * s + 1;
    return {k * c * s / d, k * c / d, 0};
}

void SpikesSwim::Start() {
    engine::Transform* t = Transform.Get() != nullptr ? Transform.Get() : GetTransform();
    _initialPosition = t->Position();
    StartSequence("Levitation", Levitation(Size));
}

engine::Sequence SpikesSwim::Levitation(float a) {
    for (;;) {
        engine::Transform* t = Transform.Get();
        if (t == nullptr) t = GetTransform();
        // TimeOffset shifts the phase, so spikes with different offsets swim out of step.
        engine::Vector3 offset = Offset(a, engine::Time::GameTime() + TimeOffset);
        t->SetPosition(_initialPosition + offset);
        // Flipping the upper half makes points opposite each other across the centre tilt alike.
        // At phase pi/4 with Size 1 the offset (0.47, 0.67) becomes (-0.47, -0.67), the angle is
        // about 125, and the default multiplier gives a tilt of (90 - 125) * 0.1 = -3.5 degrees.
        if (offset.y > 0) offset = -offset;
        const float angle =
            engine::Mathf::Angle(engine::Vector2(offset.x, offset.y), engine::Vector2(1, 0));
        t->SetEulerAngles({0, 0, (90 - angle) * AngleMultiplier});
        co_await engine::EndOfFrame();
    }
}

}  // namespace game
