/*
 * Fits a box collider to a tile map once, in Start. The map's cell bounds become extents relative
 * to the map's origin, the collider's object moves to the lower-left corner, and size and offset
 * then make the box reach from there over the whole grid. Without a tile map nothing is set;
 * without a collider only the extents are.
 */
#include "game/world/look/underground_shadow_collider_builder.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

using engine::Vector2;
using engine::Vector3;

ENGINE_REGISTER(UndergroundShadowColliderBuilder, "Assets.Scripts.UndergroundShadowColliderBuilder",
                engine::kScriptComponentClassName);

void UndergroundShadowColliderBuilder::Reflect(
    engine::ClassBuilder<UndergroundShadowColliderBuilder>& c) {
    using U = UndergroundShadowColliderBuilder;
    c.Field("AttachedCollider", &U::AttachedCollider)
        .Field("_map", &U::_map, engine::Private)
        .Field("minColliderX", &U::minColliderX)
        .Field("maxColliderX", &U::maxColliderX)
        .Field("minColliderY", &U::minColliderY)
        .Field("maxColliderY", &U::maxColliderY);
}

void UndergroundShadowColliderBuilder::Start() {
    _map = GetComponent<engine::Tilemap>();
    const engine::Tilemap* map = _map.Get();
    if (map == nullptr) {
        engine::Log::Error("UndergroundShadowColliderBuilder: " + GetGameObject()->Name() +
                           " has no tile map; the shadow collider is not sized");
        return;
    }
    const Vector2 cell = map->CellSize();
    const engine::GridBounds& grid = map->GetGridBounds();
    // The upper bounds name the last cell, so + 1 reaches its far edge: with cells 1 wide, xMin -3
    // and xMax 4 give -3 to 5, a width of 8 for eight cells.
    minColliderX = cell.x * static_cast<float>(grid.xMin);
    maxColliderX = cell.x * static_cast<float>(grid.xMax + 1);
    minColliderY = cell.y * static_cast<float>(grid.yMin);
    maxColliderY = cell.y * static_cast<float>(grid.yMax + 1);
    engine::BoxCollider2D* collider = AttachedCollider.Get();
    if (collider == nullptr) return;
    collider->GetTransform()->SetPosition(GetTransform()->Position() +
                                          Vector3(minColliderX, minColliderY, 0));
    const Vector2 size(std::fabs(maxColliderX - minColliderX),
                       std::fabs(maxColliderY - minColliderY));
    collider->SetSize(size);
    // The offset places the box's centre, so half the size puts its lower-left corner on the
    // object's position.
    collider->SetOffset(size * 0.5f);
}

}  // namespace game
