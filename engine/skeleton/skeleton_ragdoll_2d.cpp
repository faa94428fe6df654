/*
 * Builds one physics object per bone from the chosen root down, and tears them down again. Apply
 * reads the current pose, places each part on its bone and hinges it to the parent bone's part;
 * from then on an override follower links the part to its bone. The list of parts doubles as the
 * applied state, so Remove must empty it before Apply can build again.
 */
#include "engine/skeleton/skeleton_ragdoll_2d.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/hinge_joint_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/skeleton/bone.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"

namespace engine {

ENGINE_REGISTER(SkeletonRagdoll2D, "Engine.SkeletonRagdoll2D", engine::kComponentClassName);

void SkeletonRagdoll2D::Reflect(ClassBuilder<SkeletonRagdoll2D>& c) {
    c.Field("rootBone", &SkeletonRagdoll2D::rootBone_);
    c.Field("thickness", &SkeletonRagdoll2D::thickness_);
}

void SkeletonRagdoll2D::SetThickness(float thickness) {
    // NaN, infinity, zero and negatives leave the old thickness in place.
    if (!std::isfinite(thickness) || thickness <= 0) return;
    thickness_ = thickness;
}

namespace {
// Walks up the parents starting at the bone itself, so the root counts as under itself.
bool IsUnder(const Bone* bone, const Bone* root) {
    for (; bone != nullptr; bone = bone->Parent())
        if (bone == root) return true;
    return false;
}
}  // namespace

bool SkeletonRagdoll2D::Apply() {
    if (IsApplied()) return true;
    auto* animation = GetComponent<SkeletonAnimation>();
    Skeleton* skeleton = animation != nullptr ? animation->GetSkeleton() : nullptr;
    if (skeleton == nullptr) {
        Log::Error("SkeletonRagdoll2D on " + GetGameObject()->Name() + ": no skeleton to apply to");
        return false;
    }
    Bone* root = rootBone_.empty() ? skeleton->RootBone() : skeleton->FindBone(rootBone_);
    if (root == nullptr) {
        Log::Error("SkeletonRagdoll2D on " + GetGameObject()->Name() + ": no bone named " +
                   rootBone_);
        return false;
    }
    // The bone matrices read below must match the current local pose, or the parts would start at
    // stale places.
    skeleton->UpdateWorldTransform();
    Transform* st = GetTransform();
    // Checked again because the reflected field is written without passing through SetThickness.
    float thickness = std::isfinite(thickness_) && thickness_ > 0 ? thickness_ : 0.1f;
    // Bones come parents first, so a parent's body exists before its children's hinges.
    std::vector<Rigidbody2D*> bodies(skeleton->Bones().size(), nullptr);
    for (Bone& bone : skeleton->Bones()) {
        if (!IsUnder(&bone, root)) continue;
        Vector3 origin = st->TransformPoint(Vector3(bone.WorldX(), bone.WorldY(), 0));
        // Transforms a second point one step along the bone's x axis, so the object's own rotation
        // and mirroring enter the angle: an axis of (0, 2) gives 90 degrees.
        Vector3 axis =
            st->TransformPoint(Vector3(bone.WorldX() + bone.A(), bone.WorldY() + bone.C(), 0)) -
            origin;
        float angle = std::atan2(axis.y, axis.x) * kRad2Deg;
        // A bone of length 50 at world scale 0.5 gives 25. Bones without a usable length get a
        // square box.
        float length = bone.Data().length * bone.WorldScaleX();
        if (!std::isfinite(length) || length <= 0) length = thickness;

        GameObject* part = GameObject::Create(bone.Name() + " Ragdoll");
        Transform* t = part->GetTransform();
        t->SetParent(st, false);
        t->SetPosition({origin.x, origin.y, st->Position().z});
        t->SetEulerAngles({0, 0, angle});
        auto* box = part->AddComponent<BoxCollider2D>();
        box->SetSize({length, thickness});
        // Shifts the box so it starts at the joint: length 2 gives offset 1, covering 0 to 2.
        box->SetOffset({length / 2, 0});
        auto* body = part->AddComponent<Rigidbody2D>();
        auto* follower = part->AddComponent<BoneFollower>();
        follower->SetSkeletonAnimation(animation);
        follower->SetBoneName(bone.Name());
        follower->SetMode(BoneFollowerMode::Override);
        // The root part gets no hinge and falls freely. Any other bone here has its parent under
        // the root too, so the parent's body is already in the table.
        if (&bone != root && bone.Parent() != nullptr) {
            auto* hinge = part->AddComponent<HingeJoint2D>();
            hinge->SetConnectedBody(bodies[static_cast<std::size_t>(bone.Parent()->Index())]);
        }
        bodies[static_cast<std::size_t>(bone.Index())] = body;
        parts_.emplace_back(bone.Name(), Handle<GameObject>(part));
    }
    return true;
}

void SkeletonRagdoll2D::Remove() {
    // A part destroyed elsewhere yields null from its handle and is skipped.
    for (auto& [name, part] : parts_)
        if (GameObject* obj = part.Get()) engine::Destroy(obj);
    parts_.clear();
}

GameObject* SkeletonRagdoll2D::PartFor(const std::string& boneName) const {
    for (const auto& [name, part] : parts_)
        if (name == boneName) return part.Get();
    return nullptr;
}

void SkeletonRagdoll2D::OnDestroy() {
    Remove();
}

}  // namespace engine
