/*
 * Places a foot bone on the ground that rays find below it, with adjustSpeed limiting how fast its
 * height follows. The height of one update is kept in LastHitY and is where the next one starts.
 * When nothing is in reach and NeedsAdditional is set, a longer ray looks for ground below an edge
 * and may shift the foot sideways; the shift also depends on the partner's HitXDelta.
 */
#include "game/player/custom_ground_constraint.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/mathf.hpp"
#include "engine/physics/physics_2d.hpp"
#include "engine/physics/raycast_hit_2d.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(CustomGroundConstraint,
                "Assets.Scripts.CharacterControlling.CustomGroundConstraint",
                "Engine.BoneConstraint");

void CustomGroundConstraint::Reflect(engine::ClassBuilder<CustomGroundConstraint>& c) {
    c.Field("groundMask", &CustomGroundConstraint::groundMask)
        .Field("castDistance", &CustomGroundConstraint::castDistance)
        .Field("castOffset", &CustomGroundConstraint::castOffset)
        .Field("additionalCheckOffset", &CustomGroundConstraint::additionalCheckOffset)
        .Field("groundOffset", &CustomGroundConstraint::groundOffset)
        .Field("adjustSpeed", &CustomGroundConstraint::adjustSpeed)
        .Field("rayOrigin", &CustomGroundConstraint::rayOrigin)
        .Field("rayDir", &CustomGroundConstraint::rayDir)
        .Field("hitY", &CustomGroundConstraint::hitY)
        .Field("hitX", &CustomGroundConstraint::hitX)
        .Field("HitXDelta", &CustomGroundConstraint::HitXDelta)
        .Field("LastHitY", &CustomGroundConstraint::LastHitY)
        .Field("_normalPos", &CustomGroundConstraint::_normalPos, engine::Private)
        .Field("WarpToGrounded", &CustomGroundConstraint::WarpToGrounded)
        .Field("NeedsAdditional", &CustomGroundConstraint::NeedsAdditional)
        .Field("XadditionalOffsetting", &CustomGroundConstraint::XadditionalOffsetting)
        .Field("AttachedAdditional", &CustomGroundConstraint::AttachedAdditional)
        .Field("Transform", &CustomGroundConstraint::Transform);
}

namespace {

engine::Vector2 Flat(engine::Vector3 v) {
    return {v.x, v.y};
}

const engine::Vector2 kDown{0, -1};

}  // namespace

// The local position at this moment becomes the rest position that DoReset returns to and the edge
// search measures against.
void CustomGroundConstraint::OnEnable() {
    BoneConstraint::OnEnable();
    engine::Transform* t = GetTransform();
    LastHitY = t->Position().y;
    Transform = t;
    _normalPos = t->LocalPosition();
}

// With an adjustSpeed of 10 and a step of 0.02 s the height changes by at most 0.2, and it does
// not overshoot the target.
float CustomGroundConstraint::MoveTowardsGround(float from, float to) const {
    return engine::Mathf::MoveTowards(from, to, adjustSpeed * engine::Time::DeltaTime());
}

// Returns true when the warped mode has dealt with this update, and false to let DoUpdate go on
// with the normal one.
bool CustomGroundConstraint::UpdateWarped(engine::Vector3 p) {
    // A zero-length cast tests whether the bone is inside ground; then the normal mode runs.
    if (engine::Physics2D::Raycast(Flat(p), kDown, 0, groundMask)) return false;
    engine::RaycastHit2D hit = engine::Physics2D::Raycast(Flat(p), kDown, castDistance, groundMask);
    // No ground in reach still counts as dealt with: the bone stays where it is.
    if (!hit) return true;
    GetTransform()->SetPosition({p.x, MoveTowardsGround(p.y, hit.point.y), p.z});
    WriteBonePosition();
    // Keeps the ground's height, not the height reached so far, so the normal mode later starts
    // from the ground.
    LastHitY = hit.point.y;
    return true;
}

void CustomGroundConstraint::DoUpdate() {
    engine::Transform* t = GetTransform();
    const engine::Vector3 p = t->Position();
    if (WarpToGrounded && UpdateWarped(p)) return;

    rayOrigin = p + engine::Vector3(castOffset, castDistance, 0);
    hitX = p.x;
    // The ray starts castDistance above the bone and ends groundOffset below it: with 0.6, 0.1 and
    // a rayDir straight down, a bone at height 2 is tested from 2.6 to 1.9.
    const float length = castDistance + groundOffset;
    engine::RaycastHit2D hit =
        engine::Physics2D::Raycast(Flat(rayOrigin), Flat(rayDir), length, groundMask);
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    if (hit) {
        // A ray that starts inside ground keeps the bone's own height instead of jumping up.
        const float target = hit.fraction == 0 ? p.y : hit.point.y + groundOffset;
        hitY = MoveTowardsGround(LastHitY, target);
    } else {
        // Without ground the foot glides back to the bone's own height instead of snapping to it.
        hitY = MoveTowardsGround(LastHitY, p.y);
        if (hero != nullptr && NeedsAdditional) {
            const float edgeLength = length + additionalCheckOffset;
            engine::RaycastHit2D edge =
                engine::Physics2D::Raycast(Flat(rayOrigin), kDown, edgeLength, groundMask);
            if (edge) {
                const engine::Vector3 local =
                    t->InverseTransformPoint({edge.point.x, edge.point.y, 0});
                CustomGroundConstraint* partner = AttachedAdditional.Get();
                // The foot is shifted only if it has no partner or the partner is itself shifted
                // by more than 0.1.
                if (std::fabs(local.y - _normalPos.y) > 0.2f &&
                    (partner == nullptr || std::fabs(partner->HitXDelta) > 0.1f)) {
                    engine::Transform* heroTransform = hero->GetTransform();
                    // The sign follows the facing: an offset of 0.3 becomes -0.3 when the hero's x
                    // scale is negative.
                    const float shift =
                        XadditionalOffsetting * engine::Mathf::Sign(heroTransform->LocalScale().x);
                    hitX += shift;
                    rayOrigin.x += shift;
                    // If the shifted ray finds nothing, the first hit still gives the height,
                    // while the sideways shift stays.
                    if (engine::RaycastHit2D ahead = engine::Physics2D::Raycast(
                            Flat(rayOrigin), kDown, edgeLength, groundMask))
                        edge = ahead;
                }
                // Set directly, without MoveTowardsGround, so the foot reaches the lower ground in
                // one update.
                hitY = edge.point.y + groundOffset;
            }
        }
    }
    // Stays 0 unless the edge search shifted the foot; a constraint that has this one as its
    // partner reads it.
    HitXDelta = hitX - p.x;
    t->SetPosition({hitX, hitY, p.z});
    WriteBonePosition();
    LastHitY = hitY;
}

// The order matters: the warped mode goes off first so that DoUpdate takes the normal path, and
// LastHitY is read after the bone is back at rest, so the height adjustment starts from there and
// not from the old ground.
void CustomGroundConstraint::DoReset() {
    WarpToGrounded = false;
    engine::Transform* t = GetTransform();
    t->SetLocalPosition(_normalPos);
    WriteBonePosition();
    LastHitY = t->Position().y;
    DoUpdate();
}

}  // namespace game
