/*
 * Shifts eye bones towards a target by an offset that is eased from frame to frame. Each update
 * brings the target into skeleton space, limits the wanted shift to the radius, moves the stored
 * offset part of the way there and writes base plus offset as the bone's local position. The
 * offsets are kept by index in eyeBones, so reordering that list hands an offset to another bone.
 */
#include "engine/skeleton/eye_constraint.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"

namespace engine {

ENGINE_REGISTER(EyeConstraint, "Engine.EyeConstraint", "Engine.BoneConstraint");

void EyeConstraint::Reflect(ClassBuilder<EyeConstraint>& c) {
    c.Field("Active", &EyeConstraint::Active);
    c.Field("target", &EyeConstraint::target);
    c.Field("radius", &EyeConstraint::radius);
    c.Field("speed", &EyeConstraint::speed);
    c.Field("eyeBones", &EyeConstraint::eyeBones);
}

void EyeConstraint::DoUpdate() {
    if (!Active) {
        // With the offsets cleared, the eyes ease out from their animated place when the
        // constraint is switched on again.
        std::fill(offsets_.begin(), offsets_.end(), Vector2::Zero());
        return;
    }
    BoneFollower* f = Follower();
    SkeletonAnimation* s = f != nullptr ? f->GetSkeletonAnimation() : nullptr;
    Transform* aim = target.Get();
    if (s == nullptr || s->GetSkeleton() == nullptr || aim == nullptr) return;
    Skeleton& skeleton = *s->GetSkeleton();
    Vector3 t3 = s->GetTransform()->InverseTransformPoint(aim->Position());
    Vector2 t(t3.x, t3.y);
    std::size_t count = eyeBones.Empty() ? 1 : static_cast<std::size_t>(eyeBones.Count());
    offsets_.resize(count);
    // Share of the remaining way covered this frame: speed 10 at 0.02 s gives 0.2. The upper limit
    // keeps a long frame from overshooting.
    float blend = std::clamp(speed * Time::DeltaTime(), 0.0f, 1.0f);
    for (std::size_t i = 0; i < count; ++i) {
        Bone* b =
            eyeBones.Empty() ? f->GetBone() : skeleton.FindBone(eyeBones[static_cast<int>(i)]);
        if (b == nullptr) continue;
        Vector2 base = b->WorldPosition();
        Vector2 to = t - base;
        float len = to.Magnitude();
        // Shortens the shift but keeps its direction: radius 0.3 and distance 3 scale it by 0.1. A
        // nearer target is used as it is.
        if (len > radius && len > 0) to = to * (radius / len);
        offsets_[i] += (to - offsets_[i]) * blend;
        Vector2 want = base + offsets_[i];
        Vector2 local = b->Parent() != nullptr ? b->Parent()->WorldToLocal(want) : want;
        b->SetX(local.x);
        b->SetY(local.y);
    }
}

}  // namespace engine
