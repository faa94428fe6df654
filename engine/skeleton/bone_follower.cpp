/*
 * Links an object's transform with a named bone, in one direction or the other. Bind registers the
 * follower and its waiting constraints with a SkeletonAnimation, and Unbind takes them out again.
 * In between, the skeleton calls ApplyOverride, which writes the bone from the transform, or
 * ApplyFollow, which writes the transform from the bone. Both get the bone through GetBone, which
 * caches the lookup for as long as the skeleton's generation stays the same.
 */
#include "engine/skeleton/bone_follower.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/bone_constraint.hpp"
#include "engine/skeleton/skeleton_animation.hpp"

namespace engine {

ENGINE_REGISTER_ENUM(BoneFollowerMode, {BoneFollowerMode::Follow, "Follow"},
                     {BoneFollowerMode::Override, "Override"});
ENGINE_REGISTER(BoneFollower, "Engine.BoneFollower", kComponentClassName);

void BoneFollower::Reflect(ClassBuilder<BoneFollower>& c) {
    c.Field("skeletonAnimation", &BoneFollower::skeletonAnimation_, Private);
    c.Field("boneName", &BoneFollower::boneName_, Private);
    c.Field("mode", &BoneFollower::mode_, Private);
    c.Field("followRotation", &BoneFollower::followRotation_, Private);
}

void BoneFollower::SetBoneName(std::string name) {
    boneName_ = std::move(name);
    // Resetting the generation makes the next GetBone search by the new name, and clearing the
    // flag lets a wrong new name be reported too.
    boneGeneration_ = -1;
    warned_ = false;
}

void BoneFollower::SetSkeletonAnimation(SkeletonAnimation* skeleton) {
    // A follower that is not live only stores the choice; OnEnable binds to it later.
    bool live = IsActiveAndEnabled();
    if (live) Unbind();
    skeletonAnimation_ = skeleton;
    if (live) Bind();
}

void BoneFollower::OnEnable() {
    Bind();
}
void BoneFollower::OnDisable() {
    Unbind();
}

void BoneFollower::Bind() {
    SkeletonAnimation* s = skeletonAnimation_.Get();
    if (s == nullptr) s = GetGameObject()->GetComponentInParent<SkeletonAnimation>();
    if (s == nullptr) {
        Log::Warning("BoneFollower on " + GetGameObject()->Name() +
                     ": no SkeletonAnimation to follow");
        return;
    }
    bound_ = s;
    boneGeneration_ = -1;
    followMemo_.valid = false;
    s->AddFollower(this);
    // Constraints may have been added while there was no skeleton to pass them to. They are handed
    // over here in the order they were added.
    for (auto& c : constraints_) {
        if (c) s->AddConstraint(c.Get());
    }
}

void BoneFollower::Unbind() {
    SkeletonAnimation* s = bound_.Get();
    if (s != nullptr) {
        s->RemoveFollower(this);
        // The constraints leave the skeleton but stay in constraints_, so the next Bind can
        // register them again.
        for (auto& c : constraints_) {
            if (c) s->RemoveConstraint(c.Get());
        }
    }
    bound_.Reset();
    // The bone belongs to the skeleton just left, so the plain pointer must not outlive the
    // binding.
    bone_ = nullptr;
    followMemo_.valid = false;
}

void BoneFollower::AddConstraint(BoneConstraint* constraint) {
    constraints_.push_back(Handle<BoneConstraint>(constraint));
    if (SkeletonAnimation* s = bound_.Get()) s->AddConstraint(constraint);
}

void BoneFollower::RemoveConstraint(BoneConstraint* constraint) {
    // Handles that have gone empty are dropped in the same pass, so dead entries do not pile up.
    std::erase_if(constraints_, [constraint](const Handle<BoneConstraint>& h) {
        return h.Raw() == constraint || !h;
    });
    if (SkeletonAnimation* s = bound_.Get()) s->RemoveConstraint(constraint);
}

Bone* BoneFollower::GetBone() {
    SkeletonAnimation* s = bound_.Get();
    if (s == nullptr || s->GetSkeleton() == nullptr) return nullptr;
    if (boneGeneration_ != s->Generation()) {
        // The generation is stored before the search, so a failed search is cached as well: a
        // missing bone costs one search per generation, not one per call.
        boneGeneration_ = s->Generation();
        bone_ = s->GetSkeleton()->FindBone(boneName_);
        if (bone_ == nullptr && !warned_) {
            warned_ = true;
            Log::Error("BoneFollower on " + GetGameObject()->Name() + ": skeleton " +
                       s->GetSkeleton()->Data().name + " has no bone \"" + boneName_ + "\"");
        }
    }
    return bone_;
}

namespace {
// Recurses to the root first, because each bone's world transform builds on its parent's. The bone
// passed in is not updated itself, only the bones above it.
void RefreshAncestors(Bone* bone) {
    Bone* parent = bone->Parent();
    if (parent == nullptr) return;
    RefreshAncestors(parent);
    parent->ResetApplied();
    parent->UpdateWorldTransform();
}
}  // namespace

void BoneFollower::ApplyOverride() {
    Bone* b = GetBone();
    if (b == nullptr) return;
    // GetBone returned a bone, so bound_ is known to be set here.
    Transform* st = bound_->GetTransform();
    Transform* t = GetTransform();
    Vector3 p3 = st->InverseTransformPoint(t->Position());
    Vector2 p(p3.x, p3.y);
    // An overridden ancestor (a ragdoll's parent bone) was moved this frame: read its new pose,
    // not the last frame's, so chained bodies stay joined.
    RefreshAncestors(b);
    Vector2 local = b->Parent() != nullptr ? b->Parent()->WorldToLocal(p) : p;
    b->SetX(local.x);
    b->SetY(local.y);
    if (followRotation_) {
        // The direction is the difference of two points in skeleton space: one unit along the
        // object's x axis, and its origin. An object turned by 90 degrees under an unrotated
        // skeleton gives (0, 1), so 90 degrees.
        Vector3 axis = st->InverseTransformPoint(t->TransformPoint(Vector3::Right())) - p3;
        float angle = std::atan2(axis.y, axis.x) * kRad2Deg;
        // Only a bone with normal inheritance has its angle converted into the parent's space; in
        // the other modes the skeleton-space angle is used as it is.
        if (b->Parent() != nullptr && b->Data().inherit == BoneInherit::Normal)
            angle = b->Parent()->WorldToLocalRotation(angle);
        // Shear x is taken off so that rotation and shear together give the wanted angle: 50
        // degrees with a shear of 10 stores 40.
        b->SetRotation(angle - b->ShearX());
    }
}

void BoneFollower::ApplyFollow() {
    Bone* b = GetBone();
    if (b == nullptr) return;
    Transform* st = bound_->GetTransform();
    Transform* t = GetTransform();
    const std::array<std::uint32_t, 4> read = {
        std::bit_cast<std::uint32_t>(b->WorldX()), std::bit_cast<std::uint32_t>(b->WorldY()),
        std::bit_cast<std::uint32_t>(b->A()), std::bit_cast<std::uint32_t>(b->C())};
    FollowMemo& m = followMemo_;
    if (m.valid && m.from == st && m.rotation == followRotation_ && m.bone == read &&
        st->HierarchyChangeStamp() <= m.stamp && t->HierarchyChangeStamp() <= m.stamp)
        return;
    Follow(*b, *st, *t);
    // A NaN written never equals itself, so each follow writes it again: keep doing so.
    const Vector3 lp = t->LocalPosition();
    const Quaternion lr = t->LocalRotation();
    m.valid = lp.x == lp.x && lp.y == lp.y && lp.z == lp.z && lr.x == lr.x && lr.y == lr.y &&
              lr.z == lr.z && lr.w == lr.w;
    m.rotation = followRotation_;
    m.from = st;
    m.bone = read;
    // Taken after the write. A stamp from before it would be older than the follower's own change,
    // and the next call would never be skipped.
    m.stamp = Transform::ChangeCounter();
}

void BoneFollower::Follow(const Bone& b, const Transform& st, Transform& t) const {
    Vector3 w = st.TransformPoint(Vector3(b.WorldX(), b.WorldY(), 0));
    t.SetPosition(Vector3(w.x, w.y, t.Position().z));
    if (!followRotation_) return;
    // A and C are the x and y parts of the bone's x axis, so this is the point one axis length
    // along the bone.
    Vector3 end = st.TransformPoint(Vector3(b.WorldX() + b.A(), b.WorldY() + b.C(), 0));
    Vector3 dir = end - w;
    // The rotation is set relative to the parent, so the direction must be in the parent's space
    // too. Converting both end points also accounts for a parent that is scaled or mirrored.
    if (Transform* parent = t.Parent())
        dir = parent->InverseTransformPoint(end) - parent->InverseTransformPoint(w);
    float angle = std::atan2(dir.y, dir.x) * kRad2Deg;
    // A negative x scale makes the object's x axis point backwards, and a half turn cancels that:
    // for a bone at 30 degrees the object gets 210.
    if (t.LocalScale().x < 0) angle += 180;
    t.SetLocalRotation(Quaternion::Euler(0, 0, angle));
}

}  // namespace engine
