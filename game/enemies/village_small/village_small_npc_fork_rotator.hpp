#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/bone_follower.hpp"

namespace game {

// On a bone object of the small village enemy's skeleton: with the hero within RotateDistance,
// an Active rotator drives its bone and turns it towards the hero; an inactive one leaves the
// bone to its animation.
class VillageSmallNPCForkRotator : public engine::ScriptComponent {
    ENGINE_CLASS(VillageSmallNPCForkRotator)
  public:
    static constexpr float RotateDistance = 3;
    // The aim point lies this far above the hero's position.
    static constexpr float HeroAimLift = 1;

    bool Active = false;
    // The follower that links this object to its bone.
    engine::Handle<engine::BoneFollower> Bone;
    engine::Handle<engine::Transform> Transform;

    void Start() override;
    void Update() override;
};

}  // namespace game
