/*
 * Keeps a tree of local placements and works out world values on demand. A changed local value or
 * parent takes a new stamp, drops the kept world values of the subtree and lists the watched
 * transforms in it. The next read recomputes a value through one of the Keep methods, which stores
 * it and clears the stale bits up the parent chain, so that a later change above finds its way
 * down again. World setters convert into the parent's space and go through the local setters. A
 * watch collects marked transforms until it is drained.
 */
#include "engine/core/transform.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {
// A zero scale gives 0 instead of an infinity or NaN, so an axis flattened by its scale comes back
// as 0 from the inverse conversions.
float SafeDiv(float a, float b) {
    return b == 0 ? 0 : a / b;
}

// Finite and not a negative zero.
bool Plain(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return (bits & 0x7f800000u) != 0x7f800000u && bits != 0x80000000u;
}

// q * v. Under an identity q (most of a 2D hierarchy) the product only adds zeros to v, which
// leaves every finite component as it is except a negative zero: those go through the product.
Vector3 Turn(Quaternion q, Vector3 v) {
    if (q.x == 0 && q.y == 0 && q.z == 0 && std::isfinite(q.w) && Plain(v.x) && Plain(v.y) &&
        Plain(v.z))
        return v;
    return q * v;
}

// Stricter than ==, which takes 0 and -0 as equal.
bool SameBits(Vector3 a, Vector3 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// Builds a right, up, forward basis and reads the quaternion off its matrix. A zero forward gives
// identity. When forward is parallel to up the cross product vanishes, and up is ignored.
Quaternion LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Quaternion::Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0) return Quaternion::FromToRotation(Vector3::Forward(), f);
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root of the largest of the four components, which keeps the divisor s
    // well away from zero. The identity matrix has trace 3, so s = 4 and w = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        // Looking along -z with +y up gives m00 = -1, m11 = 1, m22 = -1, so s = 4 and q = (0, 1,
        // 0, 0), a half turn about y.
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
}  // namespace

TransformWatch::~TransformWatch() {
    for (Transform* t : listed_) {
        t->watchListed_ = false;
        if (t->watchMarks_ == 0) t->watch_ = nullptr;
    }
}

// Marking doesn't list the transform; that takes a later change of it or of an ancestor, which
// finds it by the flags set upwards here.
void TransformWatch::Mark(Transform* t) {
    ++t->watchMarks_;
    t->watch_ = this;
    t->MarkWatchedUpwards();
}

void TransformWatch::Unmark(Transform* t) {
    if (t->watchMarks_ == 0) return;
    // A listed transform keeps its watch until drained (the entry stays where it is).
    if (--t->watchMarks_ == 0 && !t->watchListed_) t->watch_ = nullptr;
}

// The watch's list holds raw pointers, so the entry must go before Drain could follow it.
Transform::~Transform() {
    if (watchListed_ && watch_ != nullptr) std::erase(watch_->listed_, this);
}

// Can stop at the first flagged transform because the ancestors of a flagged one are flagged too.
// SetParent keeps that true by calling this on the new parent.
void Transform::MarkWatchedUpwards() {
    for (Transform* t = this; t != nullptr && !t->watchedBelow_; t = t->parent_)
        t->watchedBelow_ = true;
}

// Hands each child just the sets it isn't stale in yet. A child already stale in the placement but
// not in the turn gets the turn alone, and one stale in both is skipped with its subtree.
void Transform::MarkStale(std::uint8_t sets) {
    stale_ |= sets;
    kept_ &= static_cast<std::uint8_t>(~sets);
    for (Transform* c : children_)
        if (std::uint8_t fresh = sets & ~c->stale_) c->MarkStale(fresh);
}

// Must run whenever a value is kept. If an ancestor stayed stale, its next change would stop at
// its own stale bit and leave the value kept below out of date.
void Transform::Freshen(std::uint8_t set) const {
    for (const Transform* t = this; t != nullptr && (t->stale_ & set) != 0; t = t->parent_)
        t->stale_ &= static_cast<std::uint8_t>(~set);
}

// Touch calls this even when everything is already stale, since a drain empties the list without
// making any value fresh. The watchListed_ flag keeps a transform from being listed twice.
void Transform::ListWatched() {
    if (watchMarks_ != 0 && !watchListed_) {
        watchListed_ = true;
        watch_->listed_.push_back(this);
    }
    for (Transform* c : children_)
        if (c->watchedBelow_) c->ListWatched();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent == this || (parent != nullptr && parent->IsChildOf(this))) {
        Log::Error("Cannot parent " + Name() + " under its own descendant");
        return;
    }
    // The world placement is only needed to keep it (and costs a walk up the parents).
    Vector3 pos = worldPositionStays ? Position() : Vector3{};
    Quaternion rot = worldPositionStays ? Rotation() : Quaternion::Identity();
    Vector3 scale = worldPositionStays ? LossyScale() : Vector3::One();
    Transform* old = parent_;
    // The world values were read above, while the old chain was still linked. From here on they
    // would come from the new one.
    if (old != nullptr) std::erase(old->children_, this);
    parent_ = parent;
    if (parent != nullptr) parent->children_.push_back(this);
    if (watchedBelow_ && parent != nullptr) parent->MarkWatchedUpwards();
    // Both sets go stale, as every kept world value depends on the chain above.
    Touch(kPlacement | kTurn);
    // Taken before the setters below draw newer stamps, so it marks the parent change alone.
    parentStamp_ = changeStamp_;
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent != nullptr ? parent->LossyScale() : Vector3::One();
        // Per axis, a world scale of 2 under a parent scale of 4 needs a local 0.5. A parent axis
        // scaled to 0 gives 0, and the old world scale is lost on it.
        localScale_ = {SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)};
        Touch();
    }
    // Told last, when the links and local values are final; old is null if the transform was a
    // root.
    if (auto* e = Engine::CurrentOrNull()) e->OnParentChanged(this, old);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->Name() == name) return c;
    }
    return nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_ != nullptr) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) {
        auto* e = Engine::CurrentOrNull();
        // The order of roots is held by the engine, not in a children list.
        return e != nullptr ? e->RootSiblingIndex(this) : 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) {
        if (auto* e = Engine::CurrentOrNull()) e->SetRootSiblingIndex(this, index);
        return;
    }
    auto& sib = parent_->children_;
    std::erase(sib, this);
    // Clamped after the removal, so the upper bound is the number of other siblings: with three
    // children, 1 << 30 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::DetachChildren() {
    // Walks a copy because SetParent erases each child from children_.
    for (Transform* c : std::vector<Transform*>(children_)) c->SetParent(nullptr, true);
}

// A transform counts as its own child here, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

void Transform::ForEachActiveDescendant(const std::function<void(Transform*)>& visit) const {
    // The copy lets visit reparent or reorder children, but it must not destroy one still to be
    // reached. An inactive child is skipped together with its whole subtree.
    for (Transform* c : std::vector<Transform*>(children_)) {
        if (!c->GetGameObject()->ActiveInHierarchy()) continue;
        visit(c);
        c->ForEachActiveDescendant(visit);
    }
}

Vector3 Transform::KeepPosition() const {
    worldPosition_ = parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
    Freshen(kPlacement);
    kept_ |= kKeptPosition;
    return worldPosition_;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(parent_ != nullptr ? parent_->InverseTransformPoint(world) : world);
}

// Asks the parent for its kept rotation, so the ancestors' rotations are kept along the way.
Quaternion Transform::KeepRotation() const {
    worldRotation_ = parent_ != nullptr ? parent_->Rotation() * localRotation_ : localRotation_;
    Freshen(kTurn);
    kept_ |= kKeptRotation;
    return worldRotation_;
}

Vector3 Transform::KeepEuler() const {
    worldEuler_ = Rotation().EulerAngles();
    Freshen(kTurn);
    kept_ |= kKeptEuler;
    return worldEuler_;
}

// World is parent times local, so local is the parent's inverse times world: under a parent turned
// 90 degrees about z, a world turn of 120 leaves a local 30.
void Transform::SetRotation(Quaternion world) {
    Quaternion w = world.Normalized();
    SetLocalRotationRaw(
        parent_ != nullptr ? (Quaternion::Inverse(parent_->Rotation()) * w).Normalized() : w);
}

Vector3 Transform::KeepScale() const {
    // Multiplied from this transform upwards (not from the parent's value: float products are
    // not associative).
    Vector3 s = localScale_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_)
        s = Vector3::Scale(s, p->localScale_);
    worldScale_ = s;
    Freshen(kPlacement);
    kept_ |= kKeptScale;
    return worldScale_;
}

// At each level scales, then rotates, then offsets. With scale 2, no rotation and position (5, 0,
// 0), the point (1, 0, 0) lands on (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t != nullptr; t = t->parent_)
        p = t->localPosition_ + Turn(t->localRotation_, Vector3::Scale(t->localScale_, p));
    return p;
}

void Transform::AxisPoints(Vector3& origin, Vector3& right, Vector3& up) const {
    if ((kept_ & kKeptAxes) == 0) {
        // The origin lands on the world position, unless adding the zero offset turned a signed
        // zero of the local position.
        Vector3 o =
            localPosition_ + Turn(localRotation_, Vector3::Scale(localScale_, Vector3::Zero()));
        if (SameBits(o, localPosition_))
            o = Position();
        else if (parent_ != nullptr)
            o = parent_->TransformPoint(o);
        worldAxes_[0] = o;
        // These are points, not directions: subtract the origin to get the scaled and rotated
        // axis.
        worldAxes_[1] = TransformPoint(Vector3::Right());
        worldAxes_[2] = TransformPoint(Vector3::Up());
        Freshen(kPlacement);
        kept_ |= kKeptAxes;
    }
    origin = worldAxes_[0];
    right = worldAxes_[1];
    up = worldAxes_[2];
}

// Recurses to the root first, then undoes each level on the way down in reverse order: offset,
// rotation, scale.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
    p = Turn(Quaternion::Inverse(localRotation_), p - localPosition_);
    return {SafeDiv(p.x, localScale_.x), SafeDiv(p.y, localScale_.y), SafeDiv(p.z, localScale_.z)};
}

Vector3 Transform::TransformVector(Vector3 local) const {
    // The difference cancels the offsets and leaves rotation and scale.
    return TransformPoint(local) - TransformPoint(Vector3::Zero());
}

void Transform::Translate(Vector3 delta, Space space) {
    if (space == Space::Self) delta = Rotation() * delta;
    SetPosition(Position() + delta);
}

void Transform::Rotate(float zDegrees, Space space) {
    Rotate(Vector3(0, 0, zDegrees), space);
}

void Transform::Rotate(Vector3 euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    if (space == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as below,
        // about the world's.
        SetLocalRotationRaw((localRotation_ * q).Normalized());
    } else {
        SetRotation(q * Rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    SetPosition(point + q * (Position() - point));
    // Moving leaves the rotation alone, so Rotation() still gives the old one here.
    SetRotation(q * Rotation());
}

void Transform::LookAt(Vector3 worldPoint) {
    SetRotation(LookRotation(worldPoint - Position(), Vector3::Up()));
}

void Transform::ResetLocal() {
    SetLocalPosition(Vector3::Zero());
    SetLocalRotationRaw(Quaternion::Identity());
    SetLocalScale(Vector3::One());
}

// The stamp belongs to the placement set, which every change drops, so a kept one can't miss a
// newer change. An own stamp of 7 under a parent's 12 gives 12.
std::uint64_t Transform::KeepStamp() const {
    std::uint64_t stamp = changeStamp_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_)
        stamp = std::max(stamp, p->changeStamp_);
    hierarchyStamp_ = stamp;
    Freshen(kPlacement);
    kept_ |= kKeptStamp;
    return hierarchyStamp_;
}

}  // namespace engine
