#pragma once

#include <string>

#include "engine/core/math.hpp"
#include "engine/skeleton/attachment.hpp"
#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

class Bone;
class Skeleton;

// A slot of a skeleton instance: what its bone shows, with a colour (RGBA, multiplied in) and a
// dark tint (RGB, added where the image is dark; black leaves it unchanged).
class Slot {
  public:
    Slot(Skeleton& skeleton, const SlotData& data, Bone& bone);

    const SlotData& Data() const { return *data_; }
    const std::string& Name() const { return data_->name; }
    int Index() const { return data_->index; }
    Bone& GetBone() const { return *bone_; }
    Skeleton& GetSkeleton() const { return *skeleton_; }

    Color GetColor() const;
    void SetColor(Color color);
    Color GetDarkColor() const;
    void SetDarkColor(Color dark);  // alpha is ignored

    const Attachment* GetAttachment() const { return attachment_; }
    // Null removes the attachment.
    void SetAttachment(const Attachment* attachment) { attachment_ = attachment; }
    void SetToSetupPose();

  private:
    Skeleton* skeleton_;
    const SlotData* data_;
    Bone* bone_;
    const Attachment* attachment_ = nullptr;
};

}  // namespace engine
