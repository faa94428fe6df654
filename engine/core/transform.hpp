#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

enum class Space { World, Self };

class Transform;

// The transforms whose world placement a system mirrors (the physics world's bodies and
// colliders) carry marks of its watch. A change of a marked transform, or of one of its
// ancestors, lists the marked transform here once until the next drain, so the system looks at
// what may have moved instead of at every mark.
class TransformWatch {
  public:
    TransformWatch() = default;
    ~TransformWatch();
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // Marks may stack (a body and colliders on one object); a transform carries one watch.
    void Mark(Transform* t);
    void Unmark(Transform* t);
    bool Empty() const { return listed_.empty(); }
    // Hands over the listed transforms, each once, in the order listed; the list is then empty.
    template <class F>
    void Drain(F&& visit);

  private:
    friend class Transform;
    std::vector<Transform*> listed_;
};

// Position, rotation and scale of a scene object, relative to its parent. World values are
// derived through the parent chain. Units: world units and degrees.
//
// The world ("lossy") scale is the product of the local scales up the chain, rotation ignored.
// Point transforms include scale; Translate in self space applies rotation only, not scale.
class Transform final : public Component {
  public:
    Transform() = default;

    // Hierarchy. The first sibling is drawn first (under the others).
    Transform* Parent() const { return parent_; }
    // Keeps the world placement unless worldPositionStays is false (then the local values stay).
    // Refuses (and logs) a parent inside its own subtree.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or null.
    Transform* Find(std::string_view name) const;
    const std::vector<Transform*>& Children() const { return children_; }
    Transform* Root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void DetachChildren();
    bool IsChildOf(const Transform* ancestor) const;
    // Depth-first, parents before children, over active descendants (not this one).
    void ForEachActiveDescendant(const std::function<void(Transform*)>& visit) const;

    Vector3 Position() const {
        return (kept_ & kKeptPosition) != 0 ? worldPosition_ : KeepPosition();
    }
    void SetPosition(Vector3 world);
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 local) {
        if (Same(local, localPosition_)) return;
        localPosition_ = local;
        Touch();
    }
    Quaternion Rotation() const {
        return (kept_ & kKeptRotation) != 0 ? worldRotation_ : KeepRotation();
    }
    void SetRotation(Quaternion world);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion local) { SetLocalRotationRaw(local.Normalized()); }
    // Each in [0, 360).
    Vector3 EulerAngles() const { return (kept_ & kKeptEuler) != 0 ? worldEuler_ : KeepEuler(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { SetLocalRotationRaw(Quaternion::Euler(deg)); }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        if (Same(scale, localScale_)) return;
        localScale_ = scale;
        Touch();
    }
    Vector3 LossyScale() const { return (kept_ & kKeptScale) != 0 ? worldScale_ : KeepScale(); }

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    // Sets the rotation that turns world +x onto `right`.
    void SetRight(Vector3 right) {
        SetRotation(Quaternion::FromToRotation(Vector3::Right(), right));
    }
    void SetUp(Vector3 up) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), up)); }

    Vector3 TransformPoint(Vector3 local) const;
    // TransformPoint of the origin, +x and +y, kept between changes (what a 2D placement needs).
    void AxisPoints(Vector3& origin, Vector3& right, Vector3& up) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return Quaternion::Inverse(Rotation()) * world;
    }
    Vector3 TransformVector(Vector3 local) const;

    void Translate(Vector3 delta, Space space = Space::Self);
    // Rotates about its own z (self) or world z.
    void Rotate(float zDegrees, Space space = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    // Turns +z towards the point (world up kept as +y).
    void LookAt(Vector3 worldPoint);
    // Local position 0, rotation identity, scale 1.
    void ResetLocal();

    // Change stamps. Every change of a local value or of the parent takes a new number from one
    // counter (setting a value it already has changes nothing), so systems that mirror world
    // placements (physics bodies) can tell cheaply whether anything moved since they last looked.
    static std::uint64_t ChangeCounter() { return changeCounter_; }
    // The newest stamp of this transform and its ancestors: above an earlier ChangeCounter()
    // reading when the world placement may have changed since.
    std::uint64_t HierarchyChangeStamp() const {
        return (kept_ & kKeptStamp) != 0 ? hierarchyStamp_ : KeepStamp();
    }
    // The stamp of the newest parent change of this transform and its ancestors: what hangs
    // above it changed only when this is above an earlier ChangeCounter() reading.
    std::uint64_t ParentChainStamp() const {
        std::uint64_t newest = 0;
        for (const Transform* t = this; t != nullptr; t = t->parent_)
            newest = t->parentStamp_ > newest ? t->parentStamp_ : newest;
        return newest;
    }
    // The stamp of this transform's own last change (a local value or its parent).
    std::uint64_t ChangeStamp() const { return changeStamp_; }

    ~Transform() override;

  private:
    friend class Engine;
    friend class GameObject;
    friend class TransformWatch;
    // Exactly the same value (a cheap test that keeps no-op writes from counting as moves).
    static bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    void SetLocalRotationRaw(Quaternion q) {
        if (q.x == localRotation_.x && q.y == localRotation_.y && q.z == localRotation_.z &&
            q.w == localRotation_.w)
            return;
        localRotation_ = q;
        Touch(kPlacement | kTurn);
    }
    // `sets`: the kept world values the change may alter.
    void Touch(std::uint8_t sets = kPlacement) {
        changeStamp_ = ++changeCounter_;
        if (std::uint8_t fresh = sets & ~stale_) MarkStale(fresh);
        if (watchedBelow_) ListWatched();
    }
    // Drops those sets of kept world values from this subtree.
    void MarkStale(std::uint8_t sets);
    // This transform and its ancestors may keep values of the set again.
    void Freshen(std::uint8_t set) const;
    Vector3 KeepPosition() const;
    Quaternion KeepRotation() const;
    Vector3 KeepEuler() const;
    Vector3 KeepScale() const;
    std::uint64_t KeepStamp() const;
    // Lists the marked transforms of this subtree in their watches.
    void ListWatched();
    void MarkWatchedUpwards();
    static inline std::uint64_t changeCounter_ = 0;
    std::uint64_t changeStamp_ = 0;
    std::uint64_t parentStamp_ = 0;
    TransformWatch* watch_ = nullptr;  // while marked
    std::uint32_t watchMarks_ = 0;
    // Whether a mark was ever at or below this transform (never cleared: a stale one only costs
    // a look).
    bool watchedBelow_ = false;
    bool watchListed_ = false;
    // World values derived through the parent chain, each exactly what its formula gives, kept
    // until this transform or an ancestor changes. Two sets: the placement (changed by any
    // change) and the turn (only by rotations and parents, so that moves keep it). A transform
    // stale in a set keeps nothing of it, and neither does its subtree: marking stops where it
    // finds one already stale.
    enum : std::uint8_t {
        kKeptPosition = 1,
        kKeptScale = 2,
        kKeptAxes = 4,
        kKeptStamp = 8,
        kPlacement = kKeptPosition | kKeptScale | kKeptAxes | kKeptStamp,
        kKeptRotation = 16,
        kKeptEuler = 32,
        kTurn = kKeptRotation | kKeptEuler,
    };
    mutable std::uint8_t kept_ = 0;
    mutable std::uint8_t stale_ = kPlacement | kTurn;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldEuler_;
    mutable Vector3 worldScale_;
    mutable Vector3 worldAxes_[3];
    mutable std::uint64_t hierarchyStamp_ = 0;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

template <class F>
void TransformWatch::Drain(F&& visit) {
    // Visitors may list more (nothing they do should move transforms, but stay safe).
    for (std::size_t i = 0; i < listed_.size(); ++i) {
        Transform* t = listed_[i];
        t->watchListed_ = false;
        if (t->watchMarks_ == 0) t->watch_ = nullptr;
        visit(t);
    }
    listed_.clear();
}

}  // namespace engine
