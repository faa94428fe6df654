#include "game/world/door_kit.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace game::door_kit {

void SetSpriteShown(engine::Component& door, bool shown) {
    if (auto* renderer = door.GetComponent<engine::SpriteRenderer>()) renderer->SetEnabled(shown);
}

void SetBlocking(engine::Component& door, bool blocking) {
    if (auto* box = door.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(blocking);
}

}  // namespace game::door_kit
