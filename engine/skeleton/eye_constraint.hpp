#pragma once

#include <string>

#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/bone_constraint.hpp"

namespace engine {

// Turns eyes towards a target: each eye bone (field "eyeBones", default the follower's own bone)
// moves from its animated place towards the target by at most `radius` world units, easing at
// `speed` per second. While `Active` is false it leaves the bones alone. Scene class
// "Engine.EyeConstraint".
class EyeConstraint final : public BoneConstraint {
    ENGINE_CLASS(EyeConstraint)
  public:
    bool Active = true;
    Handle<Transform> target;
    float radius = 0.3f;
    float speed = 10;
    List<std::string> eyeBones;

    void DoUpdate() override;

  private:
    std::vector<Vector2> offsets_;
};

}  // namespace engine
