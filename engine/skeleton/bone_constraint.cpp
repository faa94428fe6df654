/*
 * Ties a script constraint to the bone follower on its own object and lets a subclass move that
 * follower's bone. Enabling looks the follower up and registers with it, and the follower passes
 * the constraint on to the skeleton it is bound to. Disabling goes through the kept handle, so it
 * does nothing when no follower was found or it is gone.
 */
#include "engine/skeleton/bone_constraint.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/bone.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"

namespace engine {

ENGINE_REGISTER(BoneConstraint, "Engine.BoneConstraint", kScriptComponentClassName);

void BoneConstraint::Reflect(ClassBuilder<BoneConstraint>&) {}

BoneFollower* BoneConstraint::Follower() const {
    return follower_.Get();
}

Bone* BoneConstraint::GetBone() const {
    BoneFollower* f = follower_.Get();
    return f != nullptr ? f->GetBone() : nullptr;
}

bool BoneConstraint::WriteBonePosition() const {
    BoneFollower* f = follower_.Get();
    Bone* b = f != nullptr ? f->GetBone() : nullptr;
    SkeletonAnimation* s = f != nullptr ? f->GetSkeletonAnimation() : nullptr;
    if (b == nullptr || s == nullptr) return false;
    // The skeleton's transform defines the space in which bones have their world positions, so the
    // object is brought into it and z dropped. A root bone has no parent, and that point is
    // already its local position.
    Vector3 p3 = s->GetTransform()->InverseTransformPoint(GetTransform()->Position());
    Vector2 p(p3.x, p3.y);
    Vector2 local = b->Parent() != nullptr ? b->Parent()->WorldToLocal(p) : p;
    b->SetX(local.x);
    b->SetY(local.y);
    return true;
}

void BoneConstraint::OnEnable() {
    BoneFollower* f = GetGameObject()->GetComponent<BoneFollower>();
    if (f == nullptr) {
        if (!warned_) {
            warned_ = true;
            Log::Warning(ClassNameOf(this) + " on " + GetGameObject()->Name() +
                         ": no BoneFollower on its object");
        }
        return;
    }
    follower_ = f;
    f->AddConstraint(this);
}

void BoneConstraint::OnDisable() {
    if (BoneFollower* f = follower_.Get()) f->RemoveConstraint(this);
}

}  // namespace engine
