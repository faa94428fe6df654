#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace engine {

enum class Space { World, Self };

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

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 local) {
        localPosition_ = local;
        Touch();
    }
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion local) {
        localRotation_ = local.Normalized();
        Touch();
    }
    // Each in [0, 360).
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
    Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) {
        localRotation_ = Quaternion::Euler(deg);
        Touch();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) {
        localScale_ = scale;
        Touch();
    }
    Vector3 LossyScale() const;

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    // Sets the rotation that turns world +x onto `right`.
    void SetRight(Vector3 right) {
        SetRotation(Quaternion::FromToRotation(Vector3::Right(), right));
    }
    void SetUp(Vector3 up) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), up)); }

    Vector3 TransformPoint(Vector3 local) const;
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
    // counter, so systems that mirror world placements (physics bodies) can tell cheaply whether
    // anything moved since they last looked.
    static std::uint64_t ChangeCounter() { return changeCounter_; }
    // The newest stamp of this transform and its ancestors: above an earlier ChangeCounter()
    // reading when the world placement may have changed since.
    std::uint64_t HierarchyChangeStamp() const;

  private:
    friend class Engine;
    friend class GameObject;
    void Touch() { changeStamp_ = ++changeCounter_; }
    static inline std::uint64_t changeCounter_ = 0;
    std::uint64_t changeStamp_ = 0;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
