/*
 * Reads and writes a slot's colours directly in the skeleton's shared pose array, so a change to
 * those channels shows up in the slot at once. Only the attachment is held in the slot itself.
 */
#include "engine/skeleton/slot.hpp"

#include "engine/skeleton/skeleton.hpp"

namespace engine {

Slot::Slot(Skeleton& skeleton, const SlotData& data, Bone& bone)
    : skeleton_(&skeleton), data_(&data), bone_(&bone) {}

Color Slot::GetColor() const {
    // Points at the slot's first channel; the kSlot constants are offsets from there, so a slot's
    // channels must lie side by side.
    const float* p = skeleton_->Pose() + skeleton_->Data().SlotChannelIndex(Index(), 0);
    return {p[kSlotR], p[kSlotG], p[kSlotB], p[kSlotA]};
}

void Slot::SetColor(Color c) {
    float* p = skeleton_->Pose() + skeleton_->Data().SlotChannelIndex(Index(), 0);
    p[kSlotR] = c.r;
    p[kSlotG] = c.g;
    p[kSlotB] = c.b;
    p[kSlotA] = c.a;
}

Color Slot::GetDarkColor() const {
    const float* p = skeleton_->Pose() + skeleton_->Data().SlotChannelIndex(Index(), 0);
    // The pose holds no dark alpha, so 1 is returned.
    return {p[kSlotDarkR], p[kSlotDarkG], p[kSlotDarkB], 1};
}

void Slot::SetDarkColor(Color c) {
    float* p = skeleton_->Pose() + skeleton_->Data().SlotChannelIndex(Index(), 0);
    p[kSlotDarkR] = c.r;
    p[kSlotDarkG] = c.g;
    p[kSlotDarkB] = c.b;
}

void Slot::SetToSetupPose() {
    const auto& setup = skeleton_->Data().SetupPose();
    for (int c = 0; c < kSlotChannels; ++c) {
        int i = skeleton_->Data().SlotChannelIndex(Index(), c);
        skeleton_->Pose()[i] = setup[static_cast<std::size_t>(i)];
    }
    // An empty setup name means the slot starts with nothing shown.
    attachment_ = data_->attachmentName.empty()
                      ? nullptr
                      : skeleton_->GetAttachment(Index(), data_->attachmentName);
}

}  // namespace engine
