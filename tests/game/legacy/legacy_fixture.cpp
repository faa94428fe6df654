/*
 * Builds the small world the earlier hero's tests run in: map, light and camera in the
 * constructor, then ground, triggers, enemies and the hero on request. Ground and Npc are thin
 * layers over Block and Trigger, and MakeHero puts AddAnimation's parts under the hero's controls.
 * Lay the ground before calling MakeHero, because it runs frames and the hero would otherwise fall
 * during them. Track and FrameState read the animation that MakeHero stores.
 */
#include "tests/game/legacy/legacy_fixture.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/character_controller_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/bone_follower.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace legacy_test {

LegacyWorld::LegacyWorld() : h({.assetsDirectory = PLATFORMER_ASSETS_DIR}) {
    input = &engine::ScriptedInput::Install();
    engine::GameObject* map = h.Create("Map");
    map->SetTag("Map");
    map->AddComponent<engine::Tilemap>()->SetMaterialName("LegacyTiles");
    light = h.Create("Directional light")->AddComponent<engine::Light>();
    light->SetIntensity(0.8f);
    camera = h.Create("Main Camera");
    camera->SetTag("MainCamera");
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(5);
    camera->GetTransform()->SetPosition({0, 0, -10});
}

// Makes the ground two units thick below its top: Ground(0, 10, 0) becomes a block from (0, -2) to
// (10, 0), centred at (5, -1) with size (10, 2).
engine::GameObject* LegacyWorld::Ground(float x0, float x1, float top) {
    return Block(x0, top - 2, x1, top);
}

// The corners must be given low to high, since the size is their plain difference and would turn
// negative otherwise.
engine::GameObject* LegacyWorld::Block(float x0, float y0, float x1, float y1) {
    engine::GameObject* go = h.Create("Ground");
    go->SetLayer(std::string_view("Map"));
    go->GetTransform()->SetPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
    go->AddComponent<engine::BoxCollider2D>()->SetSize({x1 - x0, y1 - y0});
    return go;
}

engine::GameObject* LegacyWorld::Trigger(const char* name, const char* tag, engine::Vector2 at,
                                         engine::Vector2 size) {
    engine::GameObject* go = h.Create(name);
    go->SetTag(tag);
    go->GetTransform()->SetPosition({at.x, at.y, 0});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return go;
}

RecordingNpc* LegacyWorld::Npc(engine::Vector2 at, int damage, engine::Vector2 size) {
    engine::GameObject* go = Trigger("Enemy", "NPC", at, size);
    auto* npc = go->AddComponent<RecordingNpc>();
    npc->damage = damage;
    return npc;
}

// Only returns the driver and does not store it in the member, which MakeHero does. Calling it
// directly leaves Track and FrameState without their animation.
game::CharacterAnimation* LegacyWorld::AddAnimation(engine::GameObject* go) {
    go->AddComponent<engine::SpriteRenderer>();
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetController(engine::AnimatorControllerRef::Load("legacy/hero_frames"));

    engine::GameObject* skeletonObject = h.Create("Skeleton");
    skeletonObject->GetTransform()->SetParent(go->GetTransform(), false);
    // Half the hero's box height of 1.8, so the skeleton's origin lies at the feet while the
    // parent sits at the box's centre.
    skeletonObject->GetTransform()->SetLocalPosition({0, -0.9f, 0});
    auto* skeleton = skeletonObject->AddComponent<engine::SkeletonAnimation>();
    skeleton->SetSkeletonDataAsset("legacy_hero");

    // Makes one child of the skeleton that follows the named bone and carries a ground constraint.
    // The mask is the layer Block uses, so the constraint considers those blocks and not triggers
    // left on another layer.
    auto constraint = [&](const char* name, const char* bone) {
        engine::GameObject* f = h.Create(name);
        f->GetTransform()->SetParent(skeletonObject->GetTransform(), false);
        auto* follower = f->AddComponent<engine::BoneFollower>();
        follower->SetSkeletonAnimation(skeleton);
        follower->SetBoneName(bone);
        follower->SetMode(engine::BoneFollowerMode::Override);
        auto* c = f->AddComponent<game::CustomGroundConstraint>();
        c->groundMask = engine::Layers::GetMask({"Map"});
        return c;
    };

    engine::GameObject* fx = h.Create("HitFx");
    fx->AddComponent<engine::SpriteRenderer>();
    fx->AddComponent<engine::Animator>()->SetController(
        engine::AnimatorControllerRef::Load("legacy/hit_fx"));
    // Kept inactive because it serves as the template for hit effects and is not meant to show
    // itself.
    fx->SetActive(false);

    auto* a = go->AddComponent<game::CharacterAnimation>();
    a->Animator = animator;
    a->FxAnimTemplate = fx;
    a->SkeletonAnim = skeleton;
    a->LeftLegIkConstraint = constraint("LeftLeg", "l_leg_target");
    a->LeftFootIkConstraint = constraint("LeftFoot", "l_foot_target");
    a->RightLegIkConstraint = constraint("RightLeg", "r_leg_target");
    a->RightFootIkConstraint = constraint("RightFoot", "r_foot_target");
    return a;
}

// `feet` is where the hero stands, so its centre goes half a box higher: feet at y 0 put it at
// 0.9. A second call replaces the stored hero, animation and lives but leaves the earlier objects
// in the world.
game::CharacterControl* LegacyWorld::MakeHero(engine::Vector3 feet, int settleFrames) {
    camera->GetTransform()->SetPosition({feet.x, feet.y, -10});
    engine::GameObject* go = h.Create("Hero");
    go->SetTag("Player");
    // Off the layer "Default": the hero's own rays on it start inside its box.
    go->SetLayer(std::string_view("IKColliders"));
    go->GetTransform()->SetPosition(feet + engine::Vector3(0, 0.9f, 0));
    auto* controller = go->AddComponent<engine::CharacterController2D>();
    controller->GetBoxCollider()->SetSize({0.6f, 1.8f});
    controller->SetPlatformMask(engine::Layers::GetMask({"Map"}));
    animation = AddAnimation(go);
    // Two of the three life objects start active and the third inactive, so a test can see a life
    // gained as well as lost.
    for (int i = 0; i < 3; ++i) {
        lives[i] = h.Create("Life " + std::to_string(i + 1));
        lives[i]->SetActive(i < 2);
    }
    // Added after the animation and the lives, and linked to the lives before the first frame
    // below, so they are in place when the hero starts.
    hero = go->AddComponent<game::CharacterControl>();
    hero->Soul1 = lives[0];
    hero->Soul2 = lives[1];
    hero->Soul3 = lives[2];
    h.Step(settleFrames);
    return hero;
}

// Names the skeletal animation on track 0, or gives an empty string when nothing plays there.
// Needs MakeHero first, since it reads the stored animation unchecked.
std::string LegacyWorld::Track() const {
    engine::TrackEntry* e = animation->SkeletonAnim->State()->GetCurrent(0);
    return e != nullptr ? e->AnimationName() : std::string();
}

// The state of the frame-by-frame sprite animator, which is separate from the skeleton's track
// above.
std::string LegacyWorld::FrameState() const {
    return animation->Animator->CurrentStateName();
}

}  // namespace legacy_test
