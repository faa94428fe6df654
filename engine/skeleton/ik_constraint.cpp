/*
 * Turns one or two bones so that the chain points at or reaches its target bone. Apply reads the
 * mix from the skeleton's pose, works out the wanted world angles, converts them to local
 * rotations and blends the applied rotations towards them. With two bones the parent is turned
 * first, as the child's aim depends on where that puts the child.
 */
#include "engine/skeleton/ik_constraint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/skeleton.hpp"

namespace engine {

namespace {
// Wraps an angle into -180 up to but not including 180: 270 becomes -90. fmod keeps the sign of
// its input, hence the correction for negative results.
float Wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0) deg += 360.0f;
    return deg - 180.0f;
}
float AngleTo(Vector2 from, Vector2 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * kRad2Deg;
}
// The applied local rotation that gives `bone` the world direction `worldDegrees`.
float LocalRotationFor(const Bone& bone, float worldDegrees) {
    float r = worldDegrees;
    if (bone.Parent() != nullptr && bone.Data().inherit == BoneInherit::Normal)
        r = bone.Parent()->WorldToLocalRotation(r);
    return r - bone.appliedShearX;
}
void TurnTowards(Bone& bone, float localRotation, float mix) {
    // Wrapping the difference makes the bone take the shorter way: from 170 to -170 it turns by
    // +20, not by -340.
    bone.appliedRotation += Wrap180(localRotation - bone.appliedRotation) * mix;
    bone.UpdateWorldTransform();
}
}  // namespace

IkConstraint::IkConstraint(Skeleton& skeleton, const IkConstraintData& data, int index)
    : skeleton_(&skeleton),
      data_(&data),
      index_(index),
      target_(&skeleton.Bones()[static_cast<std::size_t>(data.target)]),
      bendPositive_(data.bendPositive) {
    for (int b : data.bones) bones_.push_back(&skeleton.Bones()[static_cast<std::size_t>(b)]);
}

float IkConstraint::Mix() const {
    return skeleton_->Pose()[skeleton_->Data().IkChannelIndex(index_)];
}
void IkConstraint::SetMix(float mix) {
    skeleton_->Pose()[skeleton_->Data().IkChannelIndex(index_)] = mix;
    skeleton_->MarkDirty();
}
void IkConstraint::SetToSetupPose() {
    bendPositive_ = data_->bendPositive;
}

void IkConstraint::Apply() {
    float mix = Mix();
    if (mix <= 0 || bones_.empty()) return;
    Vector2 t = target_->WorldPosition();
    if (bones_.size() == 1) {
        Bone& b = *bones_[0];
        TurnTowards(b, LocalRotationFor(b, AngleTo(b.WorldPosition(), t)), mix);
        return;
    }
    Bone& p = *bones_[0];
    // Only the first two bones are used; further ones in the data are left as they are.
    Bone& c = *bones_[1];
    Vector2 p0 = p.WorldPosition(), c0 = c.WorldPosition();
    float l1 = Vector2::Distance(p0, c0);
    float l2 = c.Data().length * c.WorldScaleX();
    float dist = Vector2::Distance(p0, t);
    if (l1 > 1e-5f) {
        // Law of cosines for the angle at the parent between the target line and the first bone:
        // lengths 3 and 4 at distance 5 give 0.6, about 53 degrees. When the target is out of
        // reach the value leaves -1..1, and the clamp then gives a straight chain.
        float cosA = dist > 1e-5f ? (l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist) : 1.0f;
        float alpha = std::acos(std::clamp(cosA, -1.0f, 1.0f)) * kRad2Deg;
        float bend = bendPositive_ ? 1.0f : -1.0f;
        if (p.A() * p.D() - p.B() * p.C() < 0)
            bend = -bend;  // a mirrored chain bends the other way
        float jointDir = AngleTo(p0, t) - bend * alpha;
        // The child need not sit on the parent's x axis, so the angle between that axis and the
        // line to the child is taken off.
        float childOffset = AngleTo(p0, c0) - p.WorldRotationX();
        TurnTowards(p, LocalRotationFor(p, jointDir - childOffset), mix);
        // The parent has turned, so the child's world position must be renewed before the child is
        // aimed from it.
        c.UpdateWorldTransform();
    }
    TurnTowards(c, LocalRotationFor(c, AngleTo(c.WorldPosition(), t)), mix);
}

}  // namespace engine
