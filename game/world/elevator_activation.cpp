/*
 * Sets IsActive on the linked spline walker when a collider tagged "GameController" enters; a
 * walker that is already active is left alone.
 */
#include "game/world/elevator_activation.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(ElevatorActivation, "ElevatorActivation", engine::kScriptComponentClassName);

void ElevatorActivation::Reflect(engine::ClassBuilder<ElevatorActivation>& c) {
    c.Field("SplineWalker", &ElevatorActivation::SplineWalker);
}

void ElevatorActivation::OnTriggerEnter2D(engine::Collider2D* other) {
    // Other colliders leave before the walker is looked up, so only a matching contact can log the
    // missing link.
    if (other == nullptr || !other->CompareTag("GameController")) return;
    ::game::SplineWalker* walker = SplineWalker.Get();
    if (walker == nullptr) {
        engine::Log::Error("ElevatorActivation: " + GetGameObject()->Name() +
                           " has no SplineWalker to start");
        return;
    }
    if (!walker->IsActive) walker->IsActive = true;
}

}  // namespace game
