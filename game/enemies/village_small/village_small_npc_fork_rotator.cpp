/*
 * Each frame, measures how far the hero is from this object and, when he is near, decides who
 * moves the linked bone. With Active set, the object takes the bone over and writes its own z
 * rotation; otherwise the bone goes back to its animation.
 */
#include "game/enemies/village_small/village_small_npc_fork_rotator.hpp"

#include "engine/core/mathf.hpp"
#include "game/player/fsm_character_control.hpp"

namespace game {

ENGINE_REGISTER(VillageSmallNPCForkRotator, "Assets.Scripts.NPC.VillageSmallNPCForkRotator",
                engine::kScriptComponentClassName);

void VillageSmallNPCForkRotator::Reflect(engine::ClassBuilder<VillageSmallNPCForkRotator>& c) {
    c.Field("Active", &VillageSmallNPCForkRotator::Active)
        .Field("Bone", &VillageSmallNPCForkRotator::Bone)
        .Field("Transform", &VillageSmallNPCForkRotator::Transform);
}

void VillageSmallNPCForkRotator::Start() {
    Transform = GetTransform();
}

void VillageSmallNPCForkRotator::Update() {
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    engine::BoneFollower* bone = Bone.Get();
    if (hero == nullptr || bone == nullptr) return;
    const engine::Vector2 me(GetTransform()->Position());
    const engine::Vector2 aim =
        engine::Vector2(hero->GetTransform()->Position()) + engine::Vector2(0, HeroAimLift);
    // The distance runs to the hero's position, not to the raised aim point. At exactly 3 units or
    // more the step ends here, so the bone keeps the mode and angle it last had.
    if (engine::Vector2::Distance(me, engine::Vector2(hero->GetTransform()->Position())) >=
        RotateDistance)
        return;
    if (!Active) {
        bone->SetMode(engine::BoneFollowerMode::Follow);
        return;
    }
    bone->SetMode(engine::BoneFollowerMode::Override);
    // Both points taken as vectors from the world origin, as the level's art expects.
    const float a = engine::Mathf::SignedAngle(me, aim);
    GetTransform()->SetEulerAngles(engine::Vector3(0, 0, 180 - a));
}

}  // namespace game
