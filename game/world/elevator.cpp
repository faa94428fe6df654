/*
 * Steps the platform at a fixed speed towards one of two points and flips MovingRight once it is
 * near enough. Update works from the current world position, so stopping and resuming needs no
 * state besides the two flags.
 */
#include "game/world/elevator.hpp"

#include <cmath>

#include "engine/core/engine.hpp"

namespace game {

ENGINE_REGISTER(Elevator, "Assets.Scripts.AdditionalObjects.Elevator",
                "Assets.Scripts.AdditionalObjects.InteractableObj");

void Elevator::Reflect(engine::ClassBuilder<Elevator>& c) {
    using S = Elevator;
    c.Field("Position1", &S::Position1)
        .Field("Position2", &S::Position2)
        .Field("Velocity", &S::Velocity)
        .Field("MovingRight", &S::MovingRight)
        .Field("_transform", &S::_transform, engine::Private)
        .Field("IsActive", &S::IsActive);
}

void Elevator::Start() {
    _transform = GetTransform();
}

void Elevator::Update() {
    if (!IsActive) return;
    engine::Transform* t = GetTransform();
    const engine::Vector3 p = t->Position();
    const engine::Vector2 here(p.x, p.y);
    const engine::Vector2 target = MovingRight ? Position2 : Position1;
    engine::Vector2 direction = target - here;
    // Standing exactly on the target leaves no direction to normalise, so the direction of the
    // whole leg is used instead.
    if (direction == engine::Vector2())
        direction = MovingRight ? Position2 - Position1 : Position1 - Position2;
    const engine::Vector2 step = direction.Normalized() * (Velocity * engine::Time::DeltaTime());
    t->Translate(engine::Vector3(step.x, step.y, 0), engine::Space::World);

    const engine::Vector3 now = t->Position();
    const engine::Vector2 gap = target - engine::Vector2(now.x, now.y);
    // Both axes must be inside 0.5: a gap of (0.4, 0.3) turns the platform, (0.4, 0.6) does not.
    if (std::fabs(gap.x) < TurnDistance && std::fabs(gap.y) < TurnDistance)
        MovingRight = !MovingRight;
}

}  // namespace game
