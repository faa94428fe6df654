#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/skeleton/bone.hpp"
#include "engine/skeleton/ik_constraint.hpp"
#include "engine/skeleton/path_constraint.hpp"
#include "engine/skeleton/skeleton_data.hpp"
#include "engine/skeleton/skin.hpp"
#include "engine/skeleton/slot.hpp"
#include "engine/skeleton/transform_constraint.hpp"

namespace engine {

// One posable instance of skeleton data: bones, slots, constraints and the current skin. The
// pose (every bone's local values, slot colours, constraint mixes) lives in one array that
// animations blend into. Bones, slots and constraints keep their addresses for the skeleton's
// life.
class Skeleton {
  public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& Data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& SharedData() const { return data_; }

    std::vector<Bone>& Bones() { return bones_; }
    const std::vector<Bone>& Bones() const { return bones_; }
    Bone* RootBone() { return bones_.empty() ? nullptr : &bones_[0]; }
    Bone* FindBone(std::string_view name);
    std::vector<Slot>& Slots() { return slots_; }
    const std::vector<Slot>& Slots() const { return slots_; }
    Slot* FindSlot(std::string_view name);
    // Back to front.
    const std::vector<Slot*>& DrawOrder() const { return drawOrder_; }

    std::vector<IkConstraint>& IkConstraints() { return ik_; }
    std::vector<TransformConstraint>& TransformConstraints() { return transform_; }
    std::vector<PathConstraint>& PathConstraints() { return path_; }
    IkConstraint* FindIkConstraint(std::string_view name);
    TransformConstraint* FindTransformConstraint(std::string_view name);
    PathConstraint* FindPathConstraint(std::string_view name);
    // Every constraint's mixes to 0, so that bones driven by bodies (a ragdoll, broken pieces)
    // are no longer pulled back by their constraints.
    void ReleaseConstraints();

    // Switches skins: slots showing an attachment of the old skin (or their setup attachment,
    // the first time) take the new skin's attachment of the same name. False (and a log line)
    // for an unknown name; nothing changes then.
    bool SetSkin(std::string_view name);
    const Skin* GetSkin() const { return skin_; }
    // An attachment by slot and name: the current skin's, else the default skin's.
    const Attachment* GetAttachment(int slot, std::string_view name) const;
    // False (and a log line) when the slot or the attachment does not exist.
    bool SetAttachment(std::string_view slot, std::string_view attachment);

    // Bones, slots, constraint mixes and draw order back to the data's setup pose.
    void SetToSetupPose();
    void SetBonesToSetupPose();
    void SetSlotsToSetupPose();

    // World values of every bone from the pose, then the constraints in their order.
    void UpdateWorldTransform();
    // The pose changed since the last UpdateWorldTransform.
    bool WorldDirty() const { return worldDirty_; }

    // Multiplies every slot colour when drawn.
    Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }

    float* Pose() { return pose_.data(); }
    const float* Pose() const { return pose_.data(); }
    void MarkDirty() { worldDirty_ = true; }

  private:
    void UpdateDescendants(const std::vector<Bone*>& changed);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<float> pose_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    std::vector<Slot*> drawOrder_;
    std::vector<IkConstraint> ik_;
    std::vector<TransformConstraint> transform_;
    std::vector<PathConstraint> path_;
    const Skin* skin_ = nullptr;
    Color color_ = Color::White();
    bool worldDirty_ = true;
    std::vector<unsigned char> changed_;
};

}  // namespace engine
