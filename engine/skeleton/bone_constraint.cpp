#include "engine/skeleton/bone_constraint.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/skeleton/bone_follower.hpp"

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
