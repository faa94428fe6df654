#pragma once

#include <string>
#include <vector>

#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

class Bone;
class Skeleton;

// Turns one bone, or a parent and its child, so that the chain reaches the target bone. The mix
// (0..1) blends from the unconstrained pose; 0 leaves the bones alone. A mix set by code holds
// until code or a playing timeline writes it.
class IkConstraint {
  public:
    IkConstraint(Skeleton& skeleton, const IkConstraintData& data, int index);

    const IkConstraintData& Data() const { return *data_; }
    const std::string& Name() const { return data_->name; }
    float Mix() const;
    void SetMix(float mix);
    bool BendPositive() const { return bendPositive_; }
    void SetBendPositive(bool positive) { bendPositive_ = positive; }
    Bone* Target() const { return target_; }
    const std::vector<Bone*>& Bones() const { return bones_; }
    void SetToSetupPose();

    void Apply();

  private:
    Skeleton* skeleton_;
    const IkConstraintData* data_;
    int index_;
    std::vector<Bone*> bones_;
    Bone* target_;
    bool bendPositive_;
};

}  // namespace engine
