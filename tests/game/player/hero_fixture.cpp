/*
 * Builds the world the hero tests run in and gives them helpers to drive and inspect it. The
 * constructor installs scripted input and registers the skeleton text under a resource path, so
 * both exist before MakeHero assembles the hero. Tests then lay out Ground, Wall or Slope pieces,
 * whose edges are turned into colliders on the layer the hero collides with, and call MakeHero,
 * which wires bones, constraints and events and runs a few frames. After that, Press feeds input,
 * while Track and Count read back what the hero animated and which sounds it requested.
 */
#include "tests/game/player/hero_fixture.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/layers.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/polygon_collider_2d.hpp"
#include "engine/render/light.hpp"
#include "engine/tilemap/tilemap.hpp"

namespace hero_test {

// The setup pose is consistent with the targets: the hip is at 0.95, thigh and shin reach 0.48 +
// 0.45 = 0.93 down, so the left foot starts at (-0.1, 0.02) and its 0.2 length ends at
// l_foot_target (0.1, 0.02). The leg targets are 0.90 below the hip, within reach, so the knees
// bend slightly. The arm's -90 cancels the body's 90, which puts the gun at (0.5, 1.5) pointing
// along +x. Change a length or offset and these sums must still agree.
const char* kSkeleton = R"({
  "skeleton": {"name": "hero_test"},
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 0.95},
    {"name": "body", "parent": "hip", "rotation": 90, "length": 0.7},
    {"name": "arm_shoot", "parent": "body", "x": 0.55, "rotation": -90, "length": 0.45},
    {"name": "gun", "parent": "arm_shoot", "x": 0.5},
    {"name": "l_thigh", "parent": "hip", "x": -0.1, "rotation": -90, "length": 0.48},
    {"name": "l_shin", "parent": "l_thigh", "x": 0.48, "length": 0.45},
    {"name": "l_foot", "parent": "l_shin", "x": 0.45, "rotation": 90, "length": 0.2},
    {"name": "r_thigh", "parent": "hip", "x": 0.1, "rotation": -90, "length": 0.48},
    {"name": "r_shin", "parent": "r_thigh", "x": 0.48, "length": 0.45},
    {"name": "r_foot", "parent": "r_shin", "x": 0.45, "rotation": 90, "length": 0.2},
    {"name": "l_leg_target", "parent": "root", "x": -0.1, "y": 0.05},
    {"name": "l_foot_target", "parent": "root", "x": 0.1, "y": 0.02},
    {"name": "r_leg_target", "parent": "root", "x": 0.1, "y": 0.05},
    {"name": "r_foot_target", "parent": "root", "x": 0.3, "y": 0.02}
  ],
  "slots": [{"name": "body", "bone": "body", "attachment": "body"}],
  "ik": [
    {"name": "l_leg", "bones": ["l_thigh", "l_shin"], "target": "l_leg_target", "mix": 1},
    {"name": "l_foot", "bones": ["l_foot"], "target": "l_foot_target", "mix": 1},
    {"name": "r_leg", "bones": ["r_thigh", "r_shin"], "target": "r_leg_target", "mix": 1},
    {"name": "r_foot", "bones": ["r_foot"], "target": "r_foot_target", "mix": 1}
  ],
  "skins": {"default": {"body": {"body": {"width": 0.5, "height": 0.8, "x": 0.35}}}},
  "events": {"step": {}, "shoot": {}, "sword_on": {}, "nothing": {}, "dirt": {}},
  "animations": {
    "01_idle": {"duration": 1, "bones": {"hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": -0.03}]}}},
    "02_run": {"duration": 0.6, "events": [{"time": 0.15, "name": "step"}, {"time": 0.45, "name": "step"}]},
    "03_run_up": {"duration": 0.6},
    "04_run_down": {"duration": 0.6},
    "05_jump": {"duration": 0.3},
    "06_fall_loop": {"duration": 0.5},
    "07_double_jump": {"duration": 0.3},
    "08_edge_climbing": {"duration": 0.2, "bones": {"hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.2, "x": 1, "y": 1.5}]}}},
    "09_edge_standing": {"duration": 1},
    "10_dirt_walking": {"duration": 0.4, "events": [{"time": 0.1, "name": "step"}, {"time": 0.2, "name": "dirt"}]},
    "12_liana_idle": {"duration": 1},
    "13_liana_moving_up": {"duration": 0.5},
    "13_liana_moving_down": {"duration": 0.5},
    "14_box_push": {"duration": 0.6},
    "15_box_pull": {"duration": 0.6},
    "20_jump_hit": {"duration": 0.2},
    "22_shot_running_hand_only": {"duration": 0.3, "bones": {"arm_shoot": {"rotate": [{"time": 0, "angle": 0}]}}},
    "e_shoot": {"duration": 0.1, "events": [{"time": 0.01, "name": "shoot"}]},
    "e_sword": {"duration": 0.1, "events": [{"time": 0.01, "name": "sword_on"}]},
    "e_nothing": {"duration": 0.1, "events": [{"time": 0.01, "name": "nothing"}]}
  }
})";

namespace {

// Takes the centre and full size, so callers convert from edges first. The layer is what makes the
// box solid for the hero, because the controller and the ground constraints mask on "Map"; the tag
// is independent of that and can differ per box.
engine::GameObject* MapBox(engine::testing::Harness& h, const char* name, engine::Vector2 center,
                           engine::Vector2 size, const char* tag) {
    engine::GameObject* go = h.Create(name);
    go->SetLayer(std::string_view("Map"));
    go->SetTag(tag);
    go->GetTransform()->SetPosition({center.x, center.y, 0});
    go->AddComponent<engine::BoxCollider2D>()->SetSize(size);
    return go;
}

}  // namespace

HeroWorld::HeroWorld() {
    input = &engine::ScriptedInput::Install();
    // The path has a "skeletons/" prefix that the asset name passed in MakeHero leaves out. The
    // text has to be registered before MakeHero asks for it.
    h.AddResource("skeletons/hero_test", kSkeleton);
    engine::GameObject* map = h.Create("Tilemap");
    map->SetTag("Map");
    map->AddComponent<engine::Tilemap>();
    h.Create("Directional light")->AddComponent<engine::Light>();
}

// The block is 2 thick and hangs below its surface: x0 = -20, x1 = 0, top = 0 gives centre (-10,
// -1) and size 20 x 2.
engine::GameObject* HeroWorld::Ground(float x0, float x1, float top, const char* tag) {
    return MapBox(h, "Ground", {(x0 + x1) / 2, top - 1}, {x1 - x0, 2}, tag);
}

// The wall is 1 thick and grows to the right of its left face: x = 5 from 0 to 3 gives centre
// (5.5, 1.5) and size 1 x 3.
engine::GameObject* HeroWorld::Wall(float x, float y0, float y1) {
    return MapBox(h, "Wall", {x + 0.5f, (y0 + y1) / 2}, {1, y1 - y0}, "Untagged");
}

// Negative degrees give a slope going down, since the rise takes the sign of the tangent. At 45
// degrees a length of 10 rises 10; at -45 it ends at -10. The angle must stay away from 90, where
// the tangent has no finite value.
void HeroWorld::Slope(float x0, float length, float degrees) {
    const float rise = length * std::tan(degrees * engine::kDeg2Rad);
    engine::GameObject* go = h.Create("Slope");
    go->SetLayer(std::string_view("Map"));
    auto* poly = go->AddComponent<engine::PolygonCollider2D>();
    const float low = std::min(0.0f, rise), high = std::max(0.0f, rise);
    // The bottom edge lies 2 below the lower end, so the shape keeps its thickness in both
    // directions: a rise of -10 puts it at -12. The points are written in world coordinates, which
    // works because the object is not moved after its creation.
    poly->SetPoints({{x0, low - 2}, {x0 + length, low - 2}, {x0 + length, rise}, {x0, 0}});
    // The two flat blocks share their top corners with the ends of the slope, so the hero meets no
    // step when it walks on or off.
    Ground(x0 - 20, x0, 0);
    Ground(x0 + length, x0 + length + 20, rise);
    (void)high;
}

// Needs ground under the feet to be placed beforehand, because the last step lets the hero land.
// The skeleton comes first, then the followers that look up its bones, then the hero component
// that links to them all. Calling it again would point hero and shell at the new objects.
game::FSMCharacterControl* HeroWorld::MakeHero(engine::Vector3 feet) {
    engine::GameObject* go = h.Create("Hero");
    go->SetTag("Player");
    // Half of the 1.8 box height: the object's position is the centre of the box, and the skeleton
    // is lowered by the same 0.9 to stand at the feet.
    go->GetTransform()->SetPosition(feet + engine::Vector3(0, 0.9f, 0));
    auto* controller = go->AddComponent<engine::CharacterController2D>();
    controller->GetBoxCollider()->SetSize({0.6f, 1.8f});
    controller->SetPlatformMask(engine::Layers::GetMask({"Map"}));

    engine::GameObject* skeletonObject = h.Create("Skeleton");
    skeletonObject->GetTransform()->SetParent(go->GetTransform(), false);
    skeletonObject->GetTransform()->SetLocalPosition({0, -0.9f, 0});
    auto* skeleton = skeletonObject->AddComponent<engine::SkeletonAnimation>();
    // The asset must be set before any follower is made, since the constraint helper reads the
    // bone's setup position at once.
    skeleton->SetSkeletonDataAsset("hero_test");

    auto follower = [&](const char* name, const char* bone, engine::BoneFollowerMode mode) {
        engine::GameObject* f = h.Create(name);
        f->GetTransform()->SetParent(skeletonObject->GetTransform(), false);
        auto* bf = f->AddComponent<engine::BoneFollower>();
        bf->SetSkeletonAnimation(skeleton);
        bf->SetBoneName(bone);
        bf->SetMode(mode);
        return bf;
    };
    auto constraint = [&](const char* name, const char* bone) {
        engine::BoneFollower* bf = follower(name, bone, engine::BoneFollowerMode::Override);
        // Its rest place is the bone's setup place.
        engine::Bone* b = bf->GetBone();
        // Bone coordinates can be used directly because the target bones hang from an unmoved root
        // and the follower is a direct child of the skeleton object.
        bf->GetTransform()->SetLocalPosition({b->X(), b->Y(), 0});
        auto* c = bf->GetGameObject()->AddComponent<game::CustomGroundConstraint>();
        c->groundMask = engine::Layers::GetMask({"Map"});
        c->castDistance = 0.6f;
        c->groundOffset = 0.05f;
        c->additionalCheckOffset = 1;
        return c;
    };
    game::CustomGroundConstraint* leftLeg = constraint("LeftLeg", "l_leg_target");
    game::CustomGroundConstraint* leftFoot = constraint("LeftFoot", "l_foot_target");
    game::CustomGroundConstraint* rightLeg = constraint("RightLeg", "r_leg_target");
    game::CustomGroundConstraint* rightFoot = constraint("RightFoot", "r_foot_target");
    // Ankle and toe constraints of one leg refer to each other, so both must exist before either
    // link is made.
    leftLeg->AttachedAdditional = leftFoot;
    leftFoot->AttachedAdditional = leftLeg;
    rightLeg->AttachedAdditional = rightFoot;
    rightFoot->AttachedAdditional = rightLeg;
    engine::BoneFollower* body = follower("Body", "body", engine::BoneFollowerMode::Follow);
    engine::BoneFollower* arm = follower("ShootArm", "arm_shoot", engine::BoneFollowerMode::Follow);
    engine::BoneFollower* gun = follower("Gun", "gun", engine::BoneFollowerMode::Follow);

    shell = h.Create("Bullet");
    // The bullet is a template for the hero's shots, kept inactive so that it takes no part in the
    // scene itself.
    shell->SetActive(false);

    hero = go->AddComponent<game::FSMCharacterControl>();
    hero->AnimationSystem = skeleton;
    hero->LeftLegIkConstraint = leftLeg;
    hero->LeftFootIkConstraint = leftFoot;
    hero->RightLegIkConstraint = rightLeg;
    hero->RightFootIkConstraint = rightFoot;
    hero->BodyBoneTransform = body->GetTransform();
    hero->ShootArmBone = arm;
    hero->GunBarrelTransform = gun->GetTransform();
    hero->ShellTemplate = shell;
    hero->StepEventName = "step";
    hero->ShootEventName = "shoot";
    hero->SwordActivateEvent = "sword_on";
    hero->SwordDeactivateEvent = "sword_off";
    hero->DirtStretchEventName = "dirt";
    // The callback holds a pointer to this world, so the world must stay in place while the hero
    // can still raise sounds.
    hero->SoundEvent().AddListener(
        [this](const std::string& name, bool range, int min, int max) {
            sounds.push_back(name + "|" + (range ? "range" : "plain") + "|" + std::to_string(min) +
                             "|" + std::to_string(max));
        },
        go);
    h.Step(3);
    return hero;
}

// Gives an empty string when nothing plays on the track. The skeleton is reached through the hero,
// so MakeHero must have run.
std::string HeroWorld::Track(int track) const {
    engine::TrackEntry* e = Skeleton()->State()->GetCurrent(track);
    return e != nullptr ? e->AnimationName() : std::string();
}

// The button is released after the frame has run, so the hero sees it held in this frame and
// released from the next one.
void HeroWorld::Press(const char* button) {
    input->HoldButton(button);
    h.Step();
    input->ReleaseButton(button);
}

// The separator is part of the prefix, so counting "step" matches "step|plain|0|0" but not a sound
// called "step_hard".
int HeroWorld::Count(const std::string& sound) const {
    return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [&](const std::string& s) {
        return s.rfind(sound + "|", 0) == 0;
    }));
}

}  // namespace hero_test
