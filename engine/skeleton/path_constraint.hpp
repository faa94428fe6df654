#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

class Bone;
class Skeleton;
class Slot;

// Places its bones one after the other along the path attachment of the target slot, starting
// at Position (0..1 of the path's length in percent mode, world units in fixed mode), and turns
// them along it. Rotate and translate mixes (0..1) blend from the unconstrained pose.
class PathConstraint {
  public:
    PathConstraint(Skeleton& skeleton, const PathConstraintData& data, int index);

    const PathConstraintData& Data() const { return *data_; }
    const std::string& Name() const { return data_->name; }
    float Position() const { return Get(kPathPosition); }
    void SetPosition(float v) { Set(kPathPosition, v); }
    float Spacing() const { return Get(kPathSpacing); }
    void SetSpacing(float v) { Set(kPathSpacing, v); }
    float RotateMix() const { return Get(kPathRotateMix); }
    void SetRotateMix(float v) { Set(kPathRotateMix, v); }
    float TranslateMix() const { return Get(kPathTranslateMix); }
    void SetTranslateMix(float v) { Set(kPathTranslateMix, v); }
    Slot* Target() const { return target_; }
    const std::vector<Bone*>& Bones() const { return bones_; }

    void Apply();

  private:
    float Get(int channel) const;
    void Set(int channel, float v);
    // Point and tangent angle (degrees) at distance `s` along the sampled path.
    void Sample(float s, Vector2& point, float& angle) const;

    Skeleton* skeleton_;
    const PathConstraintData* data_;
    int index_;
    std::vector<Bone*> bones_;
    Slot* target_;
    // Scratch, kept to avoid allocation per update.
    std::vector<Vector2> world_;
    std::vector<Vector2> samples_;
    std::vector<float> lengths_;
};

}  // namespace engine
