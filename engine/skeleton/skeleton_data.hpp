#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"

// Shared, immutable description of a skeleton (docs/skeleton-format.md). "World" in this module
// means skeleton space: the local space of the object that carries the skeleton, in world units
// and degrees.
namespace engine {

class Skin;
class SkeletalAnimation;

enum class BoneInherit { Normal, OnlyTranslation };
enum class SlotBlendMode { Normal, Additive, Multiply, Screen };
enum class PathPositionMode { Fixed, Percent };
enum class PathSpacingMode { Length, Fixed, Percent };
enum class PathRotateMode { Tangent, Chain };

// The pose is one flat array of channels; animations and constraints address it by index.
enum BoneChannel {
    kBoneX,
    kBoneY,
    kBoneRotation,
    kBoneScaleX,
    kBoneScaleY,
    kBoneShearX,
    kBoneShearY
};
inline constexpr int kBoneChannels = 7;
enum SlotChannel { kSlotR, kSlotG, kSlotB, kSlotA, kSlotDarkR, kSlotDarkG, kSlotDarkB };
inline constexpr int kSlotChannels = 7;
enum TransformChannel {
    kTransformRotateMix,
    kTransformTranslateMix,
    kTransformScaleMix,
    kTransformShearMix
};
inline constexpr int kTransformChannels = 4;
enum PathChannel { kPathPosition, kPathSpacing, kPathRotateMix, kPathTranslateMix };
inline constexpr int kPathChannels = 4;

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    BoneInherit inherit = BoneInherit::Normal;
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    Color color = Color::White();
    Color dark = Color::Black();
    std::string attachmentName;  // empty: none in the setup pose
    SlotBlendMode blend = SlotBlendMode::Normal;
};

struct IkConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;  // one, or a parent and its child
    int target = 0;
    float mix = 1;
    bool bendPositive = true;
};

struct TransformConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0,
          offsetShearY = 0;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
};

struct PathConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;  // slot holding the path attachment
    PathPositionMode positionMode = PathPositionMode::Percent;
    PathSpacingMode spacingMode = PathSpacingMode::Length;
    PathRotateMode rotateMode = PathRotateMode::Tangent;
    float offsetRotation = 0;
    float position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct MixPair {
    const SkeletalAnimation* from = nullptr;
    const SkeletalAnimation* to = nullptr;
    float duration = 0;
};

// Built by SkeletonJson, then read-only and shared by every skeleton made from it.
class SkeletonData {
  public:
    SkeletonData();
    ~SkeletonData();
    SkeletonData(const SkeletonData&) = delete;
    SkeletonData& operator=(const SkeletonData&) = delete;

    std::string name;
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // setup draw order
    std::vector<IkConstraintData> ikConstraints;
    std::vector<TransformConstraintData> transformConstraints;
    std::vector<PathConstraintData> pathConstraints;
    std::vector<std::unique_ptr<Skin>> skins;
    std::vector<EventData> events;
    std::vector<std::unique_ptr<SkeletalAnimation>> animations;
    float defaultMix = 0;
    std::vector<MixPair> mixes;

    int FindBone(std::string_view boneName) const;
    int FindSlot(std::string_view slotName) const;
    int FindIkConstraint(std::string_view constraintName) const;
    int FindTransformConstraint(std::string_view constraintName) const;
    int FindPathConstraint(std::string_view constraintName) const;
    const Skin* FindSkin(std::string_view skinName) const;
    const Skin* DefaultSkin() const;
    const EventData* FindEvent(std::string_view eventName) const;
    const SkeletalAnimation* FindAnimation(std::string_view animationName) const;
    // The cross-fade time from one animation to another: the pair's own, else the default.
    float GetMix(const SkeletalAnimation* from, const SkeletalAnimation* to) const;

    // Pose layout: bones, then slots, IK mixes, transform mixes, path values.
    int BoneChannelIndex(int bone, int channel) const { return bone * kBoneChannels + channel; }
    int SlotChannelIndex(int slot, int channel) const {
        return slotBase_ + slot * kSlotChannels + channel;
    }
    int IkChannelIndex(int ik) const { return ikBase_ + ik; }
    int TransformChannelIndex(int c, int channel) const {
        return transformBase_ + c * kTransformChannels + channel;
    }
    int PathChannelIndex(int c, int channel) const {
        return pathBase_ + c * kPathChannels + channel;
    }
    int ChannelCount() const { return channelCount_; }
    // Channels that hold angles blend along the shorter way round.
    bool IsAngleChannel(int channel) const {
        return angle_[static_cast<std::size_t>(channel)] != 0;
    }
    const std::vector<float>& SetupPose() const { return setup_; }

    // Constraints in the order they are applied.
    enum class ConstraintKind { Ik, Transform, Path };
    struct ConstraintRef {
        ConstraintKind kind;
        int index;
    };
    const std::vector<ConstraintRef>& ConstraintOrder() const { return order_; }

    // Computes the pose layout, setup values and constraint order from the lists above.
    void Finish();

  private:
    // Name look-ups of bones and slots, for skeletons of many thousand bones. Items are only
    // ever appended (while reading), so the index catches up with new ones when asked; Finish
    // brings it up to date, after which it is only read.
    struct NameIndex {
        struct Hash {
            using is_transparent = void;
            std::size_t operator()(std::string_view s) const {
                return std::hash<std::string_view>{}(s);
            }
        };
        std::unordered_map<std::string, int, Hash, std::equal_to<>> byName;
        std::size_t indexed = 0;

        template <class V>
        int Find(const V& items, std::string_view name);
    };
    mutable NameIndex boneIndex_, slotIndex_;

    int slotBase_ = 0, ikBase_ = 0, transformBase_ = 0, pathBase_ = 0, channelCount_ = 0;
    std::vector<float> setup_;
    std::vector<unsigned char> angle_;
    std::vector<ConstraintRef> order_;
};

}  // namespace engine
