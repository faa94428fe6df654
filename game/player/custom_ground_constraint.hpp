#pragma once

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/bone_constraint.hpp"

namespace game {

// Keeps one of the hero's leg or foot targets on the ground while the animation plays. It sits
// on an override bone follower (the target of an IK chain); once per skeleton update it casts
// rays against groundMask, moves its transform to the ground height and writes the position into
// the bone.
//
// Modes: normal (follow the ground below at adjustSpeed; without ground in reach hold the
// height), WarpToGrounded (pull the bone down onto the ground below it, unless it is inside
// ground) and NeedsAdditional (edge mode: look further down and step the foot forward onto a
// lower edge, once its partner AttachedAdditional has stepped). Units: world units and seconds.
class CustomGroundConstraint : public engine::BoneConstraint {
    ENGINE_CLASS(CustomGroundConstraint)
  public:
    engine::LayerMask groundMask;
    float castDistance = 5;
    float castOffset = 0;
    float additionalCheckOffset = 0;
    float groundOffset = 0;
    float adjustSpeed = 5;
    engine::Vector3 rayOrigin;
    engine::Vector3 rayDir{0, -1, 0};
    float hitY = 0;
    float hitX = 0;
    float HitXDelta = 0;
    float LastHitY = 0;
    bool WarpToGrounded = false;
    bool NeedsAdditional = false;
    float XadditionalOffsetting = 0.2f;
    engine::Handle<CustomGroundConstraint> AttachedAdditional;
    engine::Handle<engine::Transform> Transform;

    void OnEnable() override;
    void DoUpdate() override;
    // Back to the rest position, out of warp mode, then one update.
    void DoReset();

    engine::Vector3 NormalPosition() const { return _normalPos; }

  private:
    // From `from` towards `to` by at most adjustSpeed x the frame's time step.
    float MoveTowardsGround(float from, float to) const;
    bool UpdateWarped(engine::Vector3 p);

    engine::Vector3 _normalPos;
};

}  // namespace game
