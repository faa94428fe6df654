#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace engine {

class GameObject;

// Lets the bones of the skeleton on its object fall as a ragdoll (scene class
// "Engine.SkeletonRagdoll2D"; fields "rootBone", default the skeleton's root, and "thickness").
//
// Apply(): every bone from the root bone down gets a child object at its current pose with a
// dynamic body, a box along the bone (its length x thickness), an override follower so the body
// drives the bone, and a hinge to the body of its parent bone at the bone's origin. Remove()
// destroys those objects; the bones keep their last pose until the animation writes them.
class SkeletonRagdoll2D final : public Component {
    ENGINE_CLASS(SkeletonRagdoll2D)
  public:
    const std::string& RootBone() const { return rootBone_; }
    void SetRootBone(std::string name) { rootBone_ = std::move(name); }
    float Thickness() const { return thickness_; }
    void SetThickness(float thickness);

    // False (logged) without a loaded skeleton or with an unknown root bone; an applied
    // ragdoll is left as it is.
    bool Apply();
    void Remove();
    bool IsApplied() const { return !parts_.empty(); }
    // The object made for a bone while applied, else null.
    GameObject* PartFor(const std::string& boneName) const;

    void OnDestroy() override;

  private:
    std::string rootBone_;
    float thickness_ = 0.1f;
    std::vector<std::pair<std::string, Handle<GameObject>>> parts_;
};

}  // namespace engine
