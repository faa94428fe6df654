#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/sequence.hpp"

namespace game {

// What both doors do to their own object: show or hide the plain door's sprite, switch the
// blocking box collider, and deactivate an opened door after a while.
namespace door_kit {

// Seconds after opening at which a door that is still open switches its object off.
inline constexpr float kCleanUpDelay = 2;

void SetSpriteShown(engine::Component& door, bool shown);
void SetBlocking(engine::Component& door, bool blocking);
// Waits kCleanUpDelay game seconds, then deactivates the door's object if the door is still open.
template <class Door>
engine::Sequence CleanUp(Door* door) {
    co_await engine::WaitSeconds(kCleanUpDelay);
    if (!door->IsActive) door->GetGameObject()->SetActive(false);
}

}  // namespace door_kit
}  // namespace game
