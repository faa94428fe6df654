#include "game/player/ledge_grab.hpp"

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics_2d.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

namespace {

// Length of the three rays cast diagonally up and ahead.
constexpr float kReach = 0.85f;
constexpr float kMiddleRayRise = 0.2f;
// The high ray starts this far above the head: a hit there is a wall, not a ledge.
constexpr float kHighRayRise = 0.6f;
// The top probe looks down from this many cell heights above the edge, this far beyond it.
constexpr float kTopProbeRise = 1.75f;
constexpr float kTopProbeAhead = 0.1f;
// Where the hero hangs, from the edge's top point.
constexpr float kHangOffsetX = -0.09f;
constexpr float kHangOffsetY = -1.37f;

}  // namespace

bool TryLedgeGrab(FSMCharacterControl& hero, engine::LayerMask mask) {
    // Without a controller or a tile map (both reported when the hero came alive) there is no
    // ledge to grab.
    engine::CharacterController2D* controller = hero.Controller.Get();
    engine::Tilemap* map = hero.Map.Get();
    if (controller == nullptr || map == nullptr) return false;
    engine::BoxCollider2D* box = controller->GetBoxCollider();
    if (box == nullptr) return false;

    engine::Transform* t = hero.GetTransform();
    const engine::Vector3 p = t->Position();
    const engine::Bounds b = box->GetBounds();
    const engine::Vector2 ahead(hero.FacingSign(), 1);
    const float bottom = b.Min().y;
    const float top = b.Max().y;

    engine::RaycastHit2D ledge = engine::Physics2D::Raycast({p.x, bottom}, ahead, kReach, mask);
    if (!ledge)
        ledge = engine::Physics2D::Raycast({p.x, (bottom + top) / 2 + kMiddleRayRise}, ahead,
                                           kReach, mask);
    if (!ledge) return false;
    if (engine::Physics2D::Raycast({p.x, top + kHighRayRise}, ahead, kReach, mask)) return false;
    const engine::Collider2D* edge = ledge.collider.Get();
    if (edge->CompareTag("Breakable") || edge->CompareTag("MobileBox")) return false;

    const float cell = map->CellSize().y;
    const engine::Vector2 probe =
        ledge.point + engine::Vector2(kTopProbeAhead * t->LossyScale().x, kTopProbeRise * cell);
    const engine::RaycastHit2D floor = engine::Physics2D::Raycast(probe, {0, -1}, cell, mask);
    if (!floor) return false;
    // Room to stand up on top of the edge.
    if (engine::Physics2D::Raycast(floor.point + engine::Vector2(0, b.Size().y),
                                   engine::Vector2::Zero(), 0, mask))
        return false;

    t->SetPosition({floor.point.x + kHangOffsetX, floor.point.y + kHangOffsetY, p.z});
    hero.SetAnimation(0, "08_edge_climbing", false);
    if (engine::SkeletonAnimation* animation = hero.AnimationSystem.Get())
        animation->Update(engine::Time::DeltaTime());
    hero.SetTransition(Transition::CharacterClimb);
    return true;
}

}  // namespace game
