#pragma once

#include <string>
#include <vector>

#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

class Bone;
class Skeleton;

// Moves its bones' world rotation, position, scale and shear towards the target bone's (plus the
// data's offsets), each by its mix (0..1). Mixes set by code hold until code or a timeline writes
// them.
class TransformConstraint {
  public:
    TransformConstraint(Skeleton& skeleton, const TransformConstraintData& data, int index);

    const TransformConstraintData& Data() const { return *data_; }
    const std::string& Name() const { return data_->name; }
    float RotateMix() const { return Get(kTransformRotateMix); }
    void SetRotateMix(float v) { Set(kTransformRotateMix, v); }
    float TranslateMix() const { return Get(kTransformTranslateMix); }
    void SetTranslateMix(float v) { Set(kTransformTranslateMix, v); }
    float ScaleMix() const { return Get(kTransformScaleMix); }
    void SetScaleMix(float v) { Set(kTransformScaleMix, v); }
    float ShearMix() const { return Get(kTransformShearMix); }
    void SetShearMix(float v) { Set(kTransformShearMix, v); }
    Bone* Target() const { return target_; }
    const std::vector<Bone*>& Bones() const { return bones_; }

    void Apply();

  private:
    float Get(int channel) const;
    void Set(int channel, float v);

    Skeleton* skeleton_;
    const TransformConstraintData* data_;
    int index_;
    std::vector<Bone*> bones_;
    Bone* target_;
};

}  // namespace engine
