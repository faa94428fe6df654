#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/sequence.hpp"
#include "engine/skeleton/skeleton_animation.hpp"

namespace game {

// What both doors do to their own object: show or hide the plain door's sprite, switch the
// blocking box collider, and deactivate an opened door after a while.
namespace door_kit {

// Seconds after opening at which a door that is still open switches its object off.
inline constexpr float kCleanUpDelay = 2;

void SetSpriteShown(engine::Component& door, bool shown);
void SetBlocking(engine::Component& door, bool blocking);
// Back to the setup pose with no animation.
void ResetToSetupPose(engine::SkeletonAnimation& skeleton);

// Switch(active): true closes, false opens; a switch to the state the door already has does
// nothing, so a zone repeating its switch every physics step opens the door once.
template <class Door>
void Switch(Door& door, bool active) {
    if (door.IsActive == active) return;
    door.IsActive = active;
    if (active) {
        door.Active();
    } else {
        door.Inactive();
    }
}

// After a checkpoint restore a closed door shows and blocks again; an open one stays open.
template <class Door>
void Restore(Door& door) {
    if (!door.IsActive) return;
    if (engine::SkeletonAnimation* skeleton = door.AnimationSystem.Get()) {
        ResetToSetupPose(*skeleton);
    } else {
        SetSpriteShown(door, true);
    }
    SetBlocking(door, true);
}
// Waits kCleanUpDelay game seconds, then deactivates the door's object if the door is still open.
template <class Door>
engine::Sequence CleanUp(Door* door) {
    co_await engine::WaitSeconds(kCleanUpDelay);
    if (!door->IsActive) door->GetGameObject()->SetActive(false);
}

}  // namespace door_kit
}  // namespace game
