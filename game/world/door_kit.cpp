/*
 * Looks up a component on the door's own object and switches it; a door without that sprite
 * renderer or box collider is left as it is.
 */
#include "game/world/door_kit.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"

namespace game::door_kit {

void SetSpriteShown(engine::Component& door, bool shown) {
    if (auto* renderer = door.GetComponent<engine::SpriteRenderer>()) renderer->SetEnabled(shown);
}

void SetBlocking(engine::Component& door, bool blocking) {
    if (auto* box = door.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(blocking);
}

void ResetToSetupPose(engine::SkeletonAnimation& skeleton) {
    // Tracks are cleared before the pose, so that no animation is left to move the bones away from
    // it again.
    if (engine::AnimationState* state = skeleton.State()) state->ClearTracks();
    if (engine::Skeleton* bones = skeleton.GetSkeleton()) bones->SetToSetupPose();
}

}  // namespace game::door_kit
