#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace engine {

class Bone;
class BoneFollower;

// Base of script constraints on a bone follower's object (scene base "Engine.BoneConstraint").
// While enabled it is registered with the follower on its object, and DoUpdate runs once per
// skeleton update after the animation is applied, before the skeleton's own constraints, in
// registration order. A subclass that overrides OnEnable or OnDisable calls the base first.
class BoneConstraint : public ScriptComponent {
    ENGINE_CLASS(BoneConstraint)
  public:
    virtual void DoUpdate() = 0;

    BoneFollower* Follower() const;
    // The follower's bone; null without follower, skeleton or bone.
    Bone* GetBone() const;
    // Sets the bone's local x and y (in its parent bone's space) to this object's world position,
    // as an override follower does; false, and nothing written, without a bone.
    bool WriteBonePosition() const;
    // This engine has no editor.
    bool IsInsideEditor() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    Handle<BoneFollower> follower_;
    bool warned_ = false;
};

}  // namespace engine
