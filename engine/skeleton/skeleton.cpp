/*
 * Turns shared skeleton data into one posable instance and computes bone world values from its
 * flat pose array. The constructor creates bones, slots and constraints in data order, so an index
 * in the data is also the index here. World values come in two stages: every bone is computed from
 * the pose, then the constraints run in the data's order, each followed by a refresh of the bones
 * below those it moved. Resetting the bones or the whole pose only raises a dirty flag, so
 * UpdateWorldTransform has to run before world values are read again.
 */
#include "engine/skeleton/skeleton.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/skeleton/attachment.hpp"
#include "engine/skeleton/skin.hpp"

namespace engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    const SkeletonData& d = *data_;
    pose_ = d.SetupPose();
    // Reserving the full count is required, not just faster: children hold pointers to parents in
    // this vector and the draw order points into slots_, so a reallocation would leave them
    // dangling.
    bones_.reserve(d.bones.size());
    for (auto& b : d.bones) {
        // A parent must precede its children in the data. A bone with parent 2 takes the address
        // of bones_[2], which has to be constructed already; -1 marks a bone without parent.
        Bone* parent = b.parent >= 0 ? &bones_[static_cast<std::size_t>(b.parent)] : nullptr;
        bones_.emplace_back(*this, b, parent);
    }
    slots_.reserve(d.slots.size());
    for (auto& s : d.slots) slots_.emplace_back(*this, s, bones_[static_cast<std::size_t>(s.bone)]);
    ik_.reserve(d.ikConstraints.size());
    for (std::size_t i = 0; i < d.ikConstraints.size(); ++i)
        ik_.emplace_back(*this, d.ikConstraints[i], static_cast<int>(i));
    transform_.reserve(d.transformConstraints.size());
    for (std::size_t i = 0; i < d.transformConstraints.size(); ++i)
        transform_.emplace_back(*this, d.transformConstraints[i], static_cast<int>(i));
    path_.reserve(d.pathConstraints.size());
    for (std::size_t i = 0; i < d.pathConstraints.size(); ++i)
        path_.emplace_back(*this, d.pathConstraints[i], static_cast<int>(i));
    changed_.assign(bones_.size(), 0);
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

namespace {
template <class V>
auto* FindNamed(V& items, std::string_view name) {
    for (auto& item : items) {
        if (item.Name() == name) return &item;
    }
    // The cast gives both returns the same type; a bare nullptr would make the deduced return type
    // conflict with &item.
    return static_cast<typename V::value_type*>(nullptr);
}
}  // namespace

Bone* Skeleton::FindBone(std::string_view name) {
    return FindNamed(bones_, name);
}
Slot* Skeleton::FindSlot(std::string_view name) {
    return FindNamed(slots_, name);
}
IkConstraint* Skeleton::FindIkConstraint(std::string_view name) {
    return FindNamed(ik_, name);
}
TransformConstraint* Skeleton::FindTransformConstraint(std::string_view name) {
    return FindNamed(transform_, name);
}
PathConstraint* Skeleton::FindPathConstraint(std::string_view name) {
    return FindNamed(path_, name);
}

bool Skeleton::SetSkin(std::string_view name) {
    const Skin* skin = data_->FindSkin(name);
    if (skin == nullptr) {
        Log::Error("Skeleton " + data_->name + ": there is no skin \"" + std::string(name) + "\"");
        return false;
    }
    const Skin* old = skin_;
    skin_ = skin;
    for (auto& slot : slots_) {
        const Attachment* current = slot.GetAttachment();
        std::string_view want;
        if (old == nullptr) {
            // With no previous skin there is nothing to compare against, so each slot asks for its
            // setup attachment, whatever it shows now.
            want = slot.Data().attachmentName;
        } else if (current != nullptr &&
                   old->GetAttachment(slot.Index(), current->Name()) == current) {
            // The match above is by address, not just by name. A slot showing the default skin's
            // "head" is left alone even if the old skin has its own "head".
            want = current->Name();
        } else {
            continue;
        }
        if (want.empty()) continue;
        // When the new skin has nothing under that name, the slot keeps what it shows, even an
        // attachment of the old skin.
        if (const Attachment* a = skin->GetAttachment(slot.Index(), want)) slot.SetAttachment(a);
    }
    return true;
}

const Attachment* Skeleton::GetAttachment(int slot, std::string_view name) const {
    if (skin_ != nullptr) {
        if (const Attachment* a = skin_->GetAttachment(slot, name)) return a;
    }
    const Skin* def = data_->DefaultSkin();
    return def != nullptr ? def->GetAttachment(slot, name) : nullptr;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachment) {
    Slot* slot = FindSlot(slotName);
    if (slot == nullptr) {
        Log::Error("Skeleton " + data_->name + ": there is no slot \"" + std::string(slotName) +
                   "\"");
        return false;
    }
    // An empty name is a request to show nothing, so it succeeds without a look-up.
    if (attachment.empty()) {
        slot->SetAttachment(nullptr);
        return true;
    }
    const Attachment* a = GetAttachment(slot->Index(), attachment);
    if (a == nullptr) {
        Log::Error("Skeleton " + data_->name + ": slot \"" + std::string(slotName) +
                   "\" has no attachment \"" + std::string(attachment) + "\"");
        return false;
    }
    slot->SetAttachment(a);
    return true;
}

// Only mixes are zeroed; path position and spacing stay. UpdateWorldTransform then skips IK
// constraints, while transform and path constraints still run with zero mixes.
void Skeleton::ReleaseConstraints() {
    for (IkConstraint& ik : ik_) ik.SetMix(0);
    for (TransformConstraint& tc : transform_) {
        tc.SetRotateMix(0);
        tc.SetTranslateMix(0);
        tc.SetScaleMix(0);
        tc.SetShearMix(0);
    }
    for (PathConstraint& pc : path_) {
        pc.SetRotateMix(0);
        pc.SetTranslateMix(0);
    }
}

void Skeleton::SetToSetupPose() {
    pose_ = data_->SetupPose();
    // The IK data also holds a bend direction, which has no channel in the pose array, so copying
    // the array alone could not restore it.
    for (auto& ik : ik_) ik.SetToSetupPose();
    SetSlotsToSetupPose();
    worldDirty_ = true;
}

void Skeleton::SetBonesToSetupPose() {
    for (auto& b : bones_) b.SetToSetupPose();
    for (auto& ik : ik_) ik.SetToSetupPose();
    const auto& setup = data_->SetupPose();
    // Constraint channels lie together behind bones and slots, so one range covers them and slot
    // colours stay as they are. With 3 bones, 2 slots and one constraint of each kind, channels 35
    // to 43 are copied.
    for (int i = data_->IkChannelIndex(0); i < data_->ChannelCount(); ++i)
        pose_[static_cast<std::size_t>(i)] = setup[static_cast<std::size_t>(i)];
    worldDirty_ = true;
}

void Skeleton::SetSlotsToSetupPose() {
    drawOrder_.clear();
    for (auto& s : slots_) {
        drawOrder_.push_back(&s);
        s.SetToSetupPose();
    }
}

// One forward pass is enough because parents come before children. In a chain 0-1-2-3 where a
// constraint moved bone 1, bone 2 is recomputed and flagged, and bone 3 then sees the flag of bone
// 2. The listed bones themselves are skipped, as recomputing them would overwrite what the
// constraint wrote.
void Skeleton::UpdateDescendants(const std::vector<Bone*>& changedBones) {
    std::fill(changed_.begin(), changed_.end(), 0);
    for (Bone* b : changedBones) changed_[static_cast<std::size_t>(b->Index())] = 1;
    for (auto& b : bones_) {
        std::size_t i = static_cast<std::size_t>(b.Index());
        if (changed_[i] || b.Parent() == nullptr) continue;
        if (changed_[static_cast<std::size_t>(b.Parent()->Index())]) {
            b.UpdateWorldTransform();
            changed_[i] = 1;
        }
    }
}

void Skeleton::UpdateWorldTransform() {
    // Going in list order lets each bone build on a parent already computed in this pass.
    for (auto& b : bones_) {
        b.ResetApplied();
        b.UpdateWorldTransform();
    }
    for (const auto& ref : data_->ConstraintOrder()) {
        std::size_t i = static_cast<std::size_t>(ref.index);
        switch (ref.kind) {
            case SkeletonData::ConstraintKind::Ik:
                // This continues the outer loop, so an IK constraint without influence also skips
                // the walk over the descendants.
                if (ik_[i].Mix() <= 0) continue;
                ik_[i].Apply();
                UpdateDescendants(ik_[i].Bones());
                break;
            case SkeletonData::ConstraintKind::Transform:
                transform_[i].Apply();
                UpdateDescendants(transform_[i].Bones());
                break;
            case SkeletonData::ConstraintKind::Path:
                path_[i].Apply();
                UpdateDescendants(path_[i].Bones());
                break;
        }
    }
    worldDirty_ = false;
}

}  // namespace engine
