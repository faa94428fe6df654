#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace engine {

class Bone;
class BoneConstraint;
class SkeletonAnimation;
class Transform;

enum class BoneFollowerMode { Follow, Override };

// Links its object to a bone (scene class "Engine.BoneFollower"; fields "skeletonAnimation",
// default the nearest one up the hierarchy, "boneName", "mode", "followRotation").
//
// Follow: after the skeleton's constraints its transform takes the bone's world position (z
// kept) and, with followRotation, its rotation. Override: after the animation is applied and
// the bone constraints ran, before the skeleton's constraints, the bone takes its local position
// and rotation from the transform's world placement, so a rigid body on the object drives its
// bone and an IK target can be moved by code.
class BoneFollower final : public Component {
    ENGINE_CLASS(BoneFollower)
  public:
    BoneFollowerMode Mode() const { return mode_; }
    void SetMode(BoneFollowerMode mode) { mode_ = mode; }
    const std::string& BoneName() const { return boneName_; }
    void SetBoneName(std::string name);
    bool FollowRotation() const { return followRotation_; }
    void SetFollowRotation(bool follow) { followRotation_ = follow; }

    SkeletonAnimation* GetSkeletonAnimation() const { return bound_.Get(); }
    void SetSkeletonAnimation(SkeletonAnimation* skeleton);
    // Null when the skeleton is missing, not loaded or has no bone of that name.
    Bone* GetBone();

    void AddConstraint(BoneConstraint* constraint);
    void RemoveConstraint(BoneConstraint* constraint);

    void OnEnable() override;
    void OnDisable() override;

    // Called by the skeleton during its update.
    void ApplyOverride();
    void ApplyFollow();

  private:
    void Bind();
    void Unbind();
    // Places `t` on the bone seen through the skeleton's transform `st`.
    void Follow(const Bone& b, const Transform& st, Transform& t) const;

    Handle<SkeletonAnimation> skeletonAnimation_;
    std::string boneName_;
    BoneFollowerMode mode_ = BoneFollowerMode::Follow;
    bool followRotation_ = true;

    // What the last follow read, and the change counter once it had written. While the bone's
    // world values (bit for bit), the settings and both transforms' chains are as they were,
    // following again would write what the transform already holds, so it is skipped.
    struct FollowMemo {
        bool valid = false;
        bool rotation = false;
        const Transform* from = nullptr;
        std::array<std::uint32_t, 4> bone{};  // world x, y, a, c
        std::uint64_t stamp = 0;
    };

    Handle<SkeletonAnimation> bound_;
    FollowMemo followMemo_;
    Bone* bone_ = nullptr;
    int boneGeneration_ = -1;
    bool warned_ = false;
    std::vector<Handle<BoneConstraint>> constraints_;
};

}  // namespace engine
