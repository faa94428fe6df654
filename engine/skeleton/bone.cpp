/*
 * Converts a bone between three forms: local values in the skeleton's shared pose array, a working
 * copy in the applied fields, and the world matrix. ResetApplied fills the copy from the pose,
 * UpdateWorldTransform builds the matrix from it, and UpdateAppliedTransform goes from the matrix
 * back to applied values. Parents must be updated before their children, since a child's matrix is
 * built on its parent's current one.
 */
#include "engine/skeleton/bone.hpp"

#include <cmath>

#include "engine/skeleton/skeleton.hpp"

namespace engine {

Bone::Bone(Skeleton& skeleton, const BoneData& data, Bone* parent)
    : skeleton_(&skeleton), data_(&data), parent_(parent) {}

float Bone::Local(int channel) const {
    return skeleton_->Pose()[skeleton_->Data().BoneChannelIndex(Index(), channel)];
}

void Bone::SetLocal(int channel, float v) {
    skeleton_->Pose()[skeleton_->Data().BoneChannelIndex(Index(), channel)] = v;
    skeleton_->MarkDirty();
}

void Bone::SetToSetupPose() {
    const auto& setup = skeleton_->Data().SetupPose();
    for (int c = 0; c < kBoneChannels; ++c) {
        int i = skeleton_->Data().BoneChannelIndex(Index(), c);
        skeleton_->Pose()[i] = setup[static_cast<std::size_t>(i)];
    }
    skeleton_->MarkDirty();
}

// Changes to the applied fields do not reach the pose. Reading through one pointer relies on the
// bone's channels lying side by side, in the order of the kBone constants.
void Bone::ResetApplied() {
    const float* p = skeleton_->Pose() + skeleton_->Data().BoneChannelIndex(Index(), 0);
    appliedX = p[kBoneX];
    appliedY = p[kBoneY];
    appliedRotation = p[kBoneRotation];
    appliedScaleX = p[kBoneScaleX];
    appliedScaleY = p[kBoneScaleY];
    appliedShearX = p[kBoneShearX];
    appliedShearY = p[kBoneShearY];
}

void Bone::UpdateWorldTransform() {
    float la, lb, lc, ld;
    // Without shear the y axis is the x axis turned by 90 degrees, so one sine and cosine serve
    // both: rotation 90 with scales 2 and 1 gives x axis (0, 2) and y axis (-1, 0).
    if (appliedShearX == 0 && appliedShearY == 0) {
        float r = appliedRotation * kDeg2Rad, c = std::cos(r), s = std::sin(r);
        la = c * appliedScaleX;
        lc = s * appliedScaleX;
        lb = -s * appliedScaleY;
        ld = c * appliedScaleY;
    } else {
        float rx = (appliedRotation + appliedShearX) * kDeg2Rad;
        float ry = (appliedRotation + 90 + appliedShearY) * kDeg2Rad;
        la = std::cos(rx) * appliedScaleX;
        lc = std::sin(rx) * appliedScaleX;
        lb = std::cos(ry) * appliedScaleY;
        ld = std::sin(ry) * appliedScaleY;
    }
    if (parent_ == nullptr) {
        a_ = la;
        b_ = lb;
        c_ = lc;
        d_ = ld;
        worldX_ = appliedX;
        worldY_ = appliedY;
        return;
    }
    const Bone& p = *parent_;
    worldX_ = p.a_ * appliedX + p.b_ * appliedY + p.worldX_;
    worldY_ = p.c_ * appliedX + p.d_ * appliedY + p.worldY_;
    // The position above still follows the parent's matrix; only the axes ignore its rotation and
    // scale.
    if (data_->inherit == BoneInherit::OnlyTranslation) {
        a_ = la;
        b_ = lb;
        c_ = lc;
        d_ = ld;
        return;
    }
    a_ = p.a_ * la + p.b_ * lc;
    b_ = p.a_ * lb + p.b_ * ld;
    c_ = p.c_ * la + p.d_ * lc;
    d_ = p.c_ * lb + p.d_ * ld;
}

void Bone::UpdateAppliedTransform() {
    // Local matrix = inverse(parent world) x world, then split into rotation, scale and shear.
    float ra = a_, rb = b_, rc = c_, rd = d_;
    // Here the world axes are already the local ones, so at most the position has to be taken back
    // through the parent.
    if (parent_ == nullptr || data_->inherit == BoneInherit::OnlyTranslation) {
        if (parent_ == nullptr) {
            appliedX = worldX_;
            appliedY = worldY_;
        } else {
            Vector2 l = parent_->WorldToLocal({worldX_, worldY_});
            appliedX = l.x;
            appliedY = l.y;
        }
    } else {
        const Bone& p = *parent_;
        float det = p.a_ * p.d_ - p.b_ * p.c_;
        // A parent with collapsed axes has no inverse; zero keeps the results finite.
        float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
        float ia = p.d_ * inv, ib = -p.b_ * inv, ic = -p.c_ * inv, id = p.a_ * inv;
        float dx = worldX_ - p.worldX_, dy = worldY_ - p.worldY_;
        appliedX = ia * dx + ib * dy;
        appliedY = ic * dx + id * dy;
        ra = ia * a_ + ib * c_;
        rb = ia * b_ + ib * d_;
        rc = ic * a_ + id * c_;
        rd = ic * b_ + id * d_;
    }
    appliedShearX = 0;
    appliedScaleX = std::sqrt(ra * ra + rc * rc);
    // Rotation comes from the x axis, unless it is too short to give a usable direction; then the
    // y axis supplies it.
    if (appliedScaleX > 0.0001f) {
        float det = ra * rd - rb * rc;
        appliedScaleY = det / appliedScaleX;
        appliedShearY = std::atan2(ra * rb + rc * rd, det) * kRad2Deg;
        appliedRotation = std::atan2(rc, ra) * kRad2Deg;
    } else {
        appliedScaleX = 0;
        appliedScaleY = std::sqrt(rb * rb + rd * rd);
        appliedShearY = 0;
        appliedRotation = 90 - std::atan2(rd, rb) * kRad2Deg;
    }
}

float Bone::WorldRotationX() const {
    return std::atan2(c_, a_) * kRad2Deg;
}
float Bone::WorldScaleX() const {
    return std::sqrt(a_ * a_ + c_ * c_);
}
float Bone::WorldScaleY() const {
    return std::sqrt(b_ * b_ + d_ * d_);
}

Vector2 Bone::WorldToLocal(Vector2 world) const {
    float det = a_ * d_ - b_ * c_;
    // Collapsed axes cannot be inverted, so every point then maps to the local origin.
    if (std::fabs(det) < 1e-12f) return {0, 0};
    float x = world.x - worldX_, y = world.y - worldY_;
    return {(x * d_ - y * b_) / det, (y * a_ - x * c_) / det};
}

// Maps the point one unit from the bone's origin in that direction, so the position cancels out
// and only the axes matter.
float Bone::WorldToLocalRotation(float worldDegrees) const {
    float r = worldDegrees * kDeg2Rad;
    Vector2 dir = WorldToLocal(Vector2(worldX_ + std::cos(r), worldY_ + std::sin(r)));
    return std::atan2(dir.y, dir.x) * kRad2Deg;
}

float Bone::LocalToWorldRotation(float localDegrees) const {
    float r = localDegrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return std::atan2(c_ * c + d_ * s, a_ * c + b_ * s) * kRad2Deg;
}

}  // namespace engine
