#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

class Skeleton;

// A bone of a skeleton instance. Its local values (relative to the parent bone, world units and
// degrees) are the pose that animations write and scripts may read and change; its world values
// (skeleton space) come from UpdateWorldTransform, after the constraints.
//
// A local value set by code holds until an animation that keys it writes it again; the skeleton
// recomputes the world values before it is drawn.
class Bone {
  public:
    Bone(Skeleton& skeleton, const BoneData& data, Bone* parent);

    const BoneData& Data() const { return *data_; }
    const std::string& Name() const { return data_->name; }
    int Index() const { return data_->index; }
    Bone* Parent() const { return parent_; }
    Skeleton& GetSkeleton() const { return *skeleton_; }

    float X() const { return Local(kBoneX); }
    void SetX(float v) { SetLocal(kBoneX, v); }
    float Y() const { return Local(kBoneY); }
    void SetY(float v) { SetLocal(kBoneY, v); }
    float Rotation() const { return Local(kBoneRotation); }
    void SetRotation(float degrees) { SetLocal(kBoneRotation, degrees); }
    float ScaleX() const { return Local(kBoneScaleX); }
    void SetScaleX(float v) { SetLocal(kBoneScaleX, v); }
    float ScaleY() const { return Local(kBoneScaleY); }
    void SetScaleY(float v) { SetLocal(kBoneScaleY, v); }
    float ShearX() const { return Local(kBoneShearX); }
    void SetShearX(float v) { SetLocal(kBoneShearX, v); }
    float ShearY() const { return Local(kBoneShearY); }
    void SetShearY(float v) { SetLocal(kBoneShearY, v); }
    void SetToSetupPose();

    // World transform: x axis (A, C), y axis (B, D), origin (WorldX, WorldY).
    float A() const { return a_; }
    float B() const { return b_; }
    float C() const { return c_; }
    float D() const { return d_; }
    float WorldX() const { return worldX_; }
    float WorldY() const { return worldY_; }
    Vector2 WorldPosition() const { return {worldX_, worldY_}; }
    float WorldRotationX() const;  // degrees
    float WorldScaleX() const;
    float WorldScaleY() const;

    Vector2 LocalToWorld(Vector2 local) const {
        return {a_ * local.x + b_ * local.y + worldX_, c_ * local.x + d_ * local.y + worldY_};
    }
    Vector2 WorldToLocal(Vector2 world) const;
    // A direction angle in skeleton space as seen in this bone's space, and back.
    float WorldToLocalRotation(float worldDegrees) const;
    float LocalToWorldRotation(float localDegrees) const;

    // Internal to the skeleton and its constraints.
    void UpdateWorldTransform();
    void UpdateAppliedTransform();
    void ResetApplied();
    float appliedX = 0, appliedY = 0, appliedRotation = 0, appliedScaleX = 1, appliedScaleY = 1,
          appliedShearX = 0, appliedShearY = 0;
    float a_ = 1, b_ = 0, c_ = 0, d_ = 1, worldX_ = 0, worldY_ = 0;

  private:
    float Local(int channel) const;
    void SetLocal(int channel, float v);

    Skeleton* skeleton_;
    const BoneData* data_;
    Bone* parent_;
};

}  // namespace engine
