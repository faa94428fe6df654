/*
 * Finds parts of a skeleton description by name and lays out the flat pose array that its
 * skeletons copy. The lists are filled first; Finish then derives channel offsets, setup values,
 * angle marks and constraint order from them, so it has to run before a skeleton is built and
 * again if the lists change. Bones and slots are found through a hash index that catches up with
 * its list on demand, the other lists by a plain scan.
 */
#include "engine/skeleton/skeleton_data.hpp"

#include <algorithm>

#include "engine/skeleton/skeletal_animation.hpp"
#include "engine/skeleton/skin.hpp"

namespace engine {

// The header only forward-declares the skin and animation types held by unique_ptr; deleting them
// needs the full types included here.
SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

namespace {
// Returns the first match, or -1 when there is none.
template <class V>
int FindByName(const V& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

template <class V>
int SkeletonData::NameIndex::Find(const V& items, std::string_view name) {
    if (items.size() < indexed) {  // the list was replaced: start over
        byName.clear();
        indexed = 0;
    }
    // Continues where the last call stopped: with 3 items indexed and 5 in the list, only items 3
    // and 4 are added. Once the counts agree, a look-up writes nothing.
    for (; indexed < items.size(); ++indexed)
        byName.emplace(items[indexed].name, static_cast<int>(indexed));  // the first one wins
    auto it = byName.find(name);
    if (it == byName.end()) return -1;
    // An item may have been renamed since it was indexed, so the hit is checked against the list
    // and a stale one falls back to the scan. The stored index is in range because the list is at
    // least as long as the indexed part.
    return items[static_cast<std::size_t>(it->second)].name == name ? it->second
                                                                    : FindByName(items, name);
}

int SkeletonData::FindBone(std::string_view n) const {
    return boneIndex_.Find(bones, n);
}
int SkeletonData::FindSlot(std::string_view n) const {
    return slotIndex_.Find(slots, n);
}
int SkeletonData::FindIkConstraint(std::string_view n) const {
    return FindByName(ikConstraints, n);
}
int SkeletonData::FindTransformConstraint(std::string_view n) const {
    return FindByName(transformConstraints, n);
}
int SkeletonData::FindPathConstraint(std::string_view n) const {
    return FindByName(pathConstraints, n);
}

const Skin* SkeletonData::FindSkin(std::string_view n) const {
    for (auto& s : skins) {
        if (s->Name() == n) return s.get();
    }
    return nullptr;
}

// Null when no skin has this name; Skeleton::GetAttachment allows for that.
const Skin* SkeletonData::DefaultSkin() const {
    return FindSkin("default");
}

const EventData* SkeletonData::FindEvent(std::string_view n) const {
    int i = FindByName(events, n);
    return i < 0 ? nullptr : &events[static_cast<std::size_t>(i)];
}

const SkeletalAnimation* SkeletonData::FindAnimation(std::string_view n) const {
    for (auto& a : animations) {
        if (a->name == n) return a.get();
    }
    return nullptr;
}

float SkeletonData::GetMix(const SkeletalAnimation* from, const SkeletalAnimation* to) const {
    for (auto& m : mixes) {
        // Pairs have a direction: a time set from A to B does not apply from B to A, which gets
        // the default unless it has its own entry.
        if (m.from == from && m.to == to) return m.duration;
    }
    return defaultMix;
}

// The two look-ups discard their results; they are made to bring the name indexes up to date, so
// that later look-ups on the shared data only read.
void SkeletonData::Finish() {
    (void)FindBone({});
    (void)FindSlot({});
    // Each block starts where the one before it ends. With 3 bones, 2 slots and one constraint of
    // each kind, slots start at 21, IK at 35, transform at 36 and path at 40, for 44 channels in
    // all.
    int n = static_cast<int>(bones.size());
    slotBase_ = n * kBoneChannels;
    ikBase_ = slotBase_ + static_cast<int>(slots.size()) * kSlotChannels;
    transformBase_ = ikBase_ + static_cast<int>(ikConstraints.size());
    pathBase_ = transformBase_ + static_cast<int>(transformConstraints.size()) * kTransformChannels;
    channelCount_ = pathBase_ + static_cast<int>(pathConstraints.size()) * kPathChannels;

    setup_.assign(static_cast<std::size_t>(channelCount_), 0.0f);
    angle_.assign(static_cast<std::size_t>(channelCount_), 0);
    auto at = [this](int i) -> float& { return setup_[static_cast<std::size_t>(i)]; };
    for (auto& b : bones) {
        // The values must follow the order of BoneChannel, as the position in this array is the
        // channel number. The bone's stored index picks the block, so it has to equal its place in
        // the list.
        const float values[kBoneChannels] = {b.x,      b.y,      b.rotation, b.scaleX,
                                             b.scaleY, b.shearX, b.shearY};
        for (int c = 0; c < kBoneChannels; ++c) at(BoneChannelIndex(b.index, c)) = values[c];
        // Marked as angles so that a blend from 350 to 10 degrees passes through 0 and not back
        // through 180.
        angle_[static_cast<std::size_t>(BoneChannelIndex(b.index, kBoneRotation))] = 1;
        angle_[static_cast<std::size_t>(BoneChannelIndex(b.index, kBoneShearX))] = 1;
        angle_[static_cast<std::size_t>(BoneChannelIndex(b.index, kBoneShearY))] = 1;
    }
    for (auto& s : slots) {
        // Four channels for the colour and three for the dark colour, whose alpha is not part of
        // the pose.
        const float values[kSlotChannels] = {s.color.r, s.color.g, s.color.b, s.color.a,
                                             s.dark.r,  s.dark.g,  s.dark.b};
        for (int c = 0; c < kSlotChannels; ++c) at(SlotChannelIndex(s.index, c)) = values[c];
    }
    for (std::size_t i = 0; i < ikConstraints.size(); ++i)
        at(IkChannelIndex(static_cast<int>(i))) = ikConstraints[i].mix;
    for (std::size_t i = 0; i < transformConstraints.size(); ++i) {
        auto& t = transformConstraints[i];
        int k = static_cast<int>(i);
        at(TransformChannelIndex(k, kTransformRotateMix)) = t.rotateMix;
        at(TransformChannelIndex(k, kTransformTranslateMix)) = t.translateMix;
        at(TransformChannelIndex(k, kTransformScaleMix)) = t.scaleMix;
        at(TransformChannelIndex(k, kTransformShearMix)) = t.shearMix;
    }
    for (std::size_t i = 0; i < pathConstraints.size(); ++i) {
        auto& p = pathConstraints[i];
        int k = static_cast<int>(i);
        at(PathChannelIndex(k, kPathPosition)) = p.position;
        at(PathChannelIndex(k, kPathSpacing)) = p.spacing;
        at(PathChannelIndex(k, kPathRotateMix)) = p.rotateMix;
        at(PathChannelIndex(k, kPathTranslateMix)) = p.translateMix;
    }

    // Emptied first, so that running Finish again does not list constraints twice.
    order_.clear();
    struct Ordered {
        int order;
        ConstraintRef ref;
    };
    std::vector<Ordered> all;
    for (std::size_t i = 0; i < ikConstraints.size(); ++i)
        all.push_back({ikConstraints[i].order, {ConstraintKind::Ik, static_cast<int>(i)}});
    for (std::size_t i = 0; i < transformConstraints.size(); ++i)
        all.push_back(
            {transformConstraints[i].order, {ConstraintKind::Transform, static_cast<int>(i)}});
    for (std::size_t i = 0; i < pathConstraints.size(); ++i)
        all.push_back({pathConstraints[i].order, {ConstraintKind::Path, static_cast<int>(i)}});
    // Stability settles equal order values: IK comes before transform and transform before path,
    // and within a kind the list order holds. IK with order 1, transform with 0 and path with 1
    // run as transform, IK, path.
    std::stable_sort(all.begin(), all.end(),
                     [](const Ordered& a, const Ordered& b) { return a.order < b.order; });
    for (auto& o : all) order_.push_back(o.ref);
}

}  // namespace engine
