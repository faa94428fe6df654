/*
 * Runs platforms, doors and ice through breaking and recovery, with skeletons and a door template
 * supplied as text. A platform goes from contact to shake, collapse, fade and regrowth, and the
 * tests sample that course at set times after the contact. A door breaks by sword, bullet or a
 * direct call, fades for a second and is removed after two, while SaveLoadMenu can bring it back
 * or mend it. Ice breaks at the hero's trigger. The fixture registers the resources before an
 * object asks for them by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/circle_collider_2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_renderer.hpp"
#include "game/foundation/object_identifier.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/world/breakable_ice.hpp"
#include "game/world/door_break.hpp"
#include "game/world/fractured_platform.hpp"
#include "tests/game/world/hazard_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using hazard_test::HazardWorld;

// The lengths matter to the timing below: the appearance takes 0.5 s, and the platform becomes
// usable again after it. The names are the ones which the tests compare with the current track.
constexpr const char* kPlatformSkeleton = R"({
  "skeleton": {"name": "platform_test"},
  "bones": [{"name": "root"}, {"name": "platform", "parent": "root"}],
  "slots": [{"name": "platform", "bone": "platform", "attachment": "platform"}],
  "skins": {"default": {"platform": {"platform": {"width": 3, "height": 0.5}}}},
  "animations": {
    "01 - shake": {"duration": 0.2},
    "02 - fall": {"duration": 0.5, "bones": {"platform": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": -30}]}}},
    "03 - appear": {"duration": 0.5}
  }
})";

// One short animation is enough, as the pieces of the door are moved by their rigid bodies and not
// by the skeleton.
constexpr const char* kDoorSkeleton = R"({
  "skeleton": {"name": "door_test"},
  "bones": [{"name": "root"}],
  "slots": [{"name": "door", "bone": "root", "attachment": "door"}],
  "skins": {"default": {"door": {"door": {"width": 1, "height": 2.5, "y": 1.25}}}},
  "animations": {"animation": {"duration": 0.5}}
})";

// A breakable door of two pieces, identified for snapshots, made again from this template.
constexpr const char* kDoorTemplate = R"({"objects": [
  {"id": "door", "name": "Door", "tag": "Breakable", "position": [1.2, 0, 0],
   "components": [
     {"class": "Engine.BoxCollider2D", "fields": {"size": [0.6, 2.5], "offset": [0, 1.25], "isTrigger": true}},
     {"class": "Assets.Scripts.AdditionalObjects.DoorBreak",
      "fields": {"Bodies": [{"ref": "top"}, {"ref": "bottom"}], "Animation": {"ref": "skeleton"}}},
     {"class": "Assets.Scripts.ObjectIdentifier", "fields": {"name": "Door", "templateName": "Test/Door"}}]},
  {"id": "skeleton", "name": "Skeleton", "parent": "door",
   "components": [{"class": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "door_test"}},
                  {"class": "Engine.SkeletonRenderer"}]},
  {"id": "top", "name": "Top piece", "parent": "door", "position": [0, 1.8, 0],
   "components": [{"class": "Engine.Rigidbody2D", "fields": {"gravityScale": 0}},
                  {"class": "Engine.CircleCollider2D", "fields": {"radius": 0.2, "isTrigger": true}}]},
  {"id": "bottom", "name": "Bottom piece", "parent": "door", "position": [0, 0.6, 0],
   "components": [{"class": "Engine.Rigidbody2D", "fields": {"gravityScale": 0}},
                  {"class": "Engine.CircleCollider2D", "fields": {"radius": 0.2, "isTrigger": true}}]}
]})";

// Holds the world and the helpers that build the objects and read their state. Resources are added
// in the constructor, so they exist before a test body can load a skeleton or the door template.
class Breakables : public ::testing::Test {
  protected:
    Breakables() {
        w.h.AddResource("skeletons/platform_test", kPlatformSkeleton);
        w.h.AddResource("skeletons/door_test", kDoorSkeleton);
        w.h.AddResource("Test/Door", kDoorTemplate);
    }

    // A platform whose top is at `top` around x = 0, its trigger on the platform's top.
    game::FracturedPlatform* MakePlatform(float top, float fall = 1, float reactivate = 5) {
        GameObject* go = w.h.Create("Platform");
        go->SetTag("Interactable Objects");
        // Kept inactive while the timers, trigger and skeleton are assigned. The platform checks
        // its timers, so it must not come alive with values that are still to be replaced.
        go->SetActive(false);
        go->GetTransform()->SetPosition({20, top, 0});
        // With a height of 0.4 and an offset of 0.2 the trigger begins at the platform's top and
        // reaches 0.4 above it, where a standing hero's feet are.
        auto* trigger = hazard_test::AddTrigger(go, {3, 0.4f}, {0, 0.2f});
        GameObject* skeletonObject = w.h.Create("Skeleton");
        skeletonObject->GetTransform()->SetParent(go->GetTransform(), false);
        auto* skeleton = skeletonObject->AddComponent<engine::SkeletonAnimation>();
        skeleton->SetSkeletonDataAsset("platform_test");
        skeletonObject->AddComponent<engine::SkeletonRenderer>();
        auto* platform = go->AddComponent<game::FracturedPlatform>();
        platform->TimeTillFall = fall;
        platform->TimeTillReactivate = reactivate;
        platform->TriggerCollider2D = trigger;
        platform->AnimationSystem = skeleton;
        w.Record(platform->SoundEvent(), go);
        go->SetActive(true);
        return platform;
    }
    // An empty track gives an empty string, so a comparison fails with a readable message instead
    // of following a null entry.
    std::string Track(game::FracturedPlatform* p) {
        engine::TrackEntry* e = p->AnimationSystem->State()->GetCurrent(0);
        return e != nullptr ? e->AnimationName() : std::string();
    }
    // The fade is read from the alpha of the renderer's material colour. The skeleton needs a
    // renderer on the same object for this.
    static float Alpha(const engine::Handle<engine::SkeletonAnimation>& s) {
        return s->GetComponent<engine::Renderer>()->GetMaterial()->GetColor("_Color").a;
    }
    // Runs frames up to `t` seconds after `start`.
    void Until(float start, float t) {
        while (engine::Time::GameTime() - start < t - 1e-4f) w.h.Step();
    }

    game::DoorBreak* PlaceDoor(Vector3 at) {
        // The door comes from the registered template so that a restore can build an equal one
        // from the same name.
        auto source = engine::Resources::LoadTemplate("Test/Door");
        EXPECT_NE(source, nullptr);
        GameObject* go = engine::Instantiate(*source, at, engine::Quaternion::Identity());
        return go->GetComponent<game::DoorBreak>();
    }
    // After a restore the door may be a different object, so it is looked up again instead of kept
    // as a pointer. Null means that no door exists.
    game::DoorBreak* FindDoor() { return engine::FindObjectOfType<game::DoorBreak>(); }

    HazardWorld w;
};

// ---------------------------------------------------------------------------------------------
// Fracturing platform

TEST_F(Breakables, APlatformShakesFallsFadesAndGrowsBackAfterTheContactEnded) {
    w.MakeFighter({20, 3});  // the hero above the platform's top at 2
    w.h.SetFrameDelta(0.02f);
    game::FracturedPlatform* p = MakePlatform(2);
    w.h.Step();
    // The times below count from the first contact: collapse at 1 s, invisible by about 1.7 s,
    // regrowth 5 s after the contact ends and usable again half a second later.
    const float start = engine::Time::GameTime();
    p->Active();
    EXPECT_TRUE(p->Activated());
    EXPECT_EQ(Track(p), "01 - shake");
    p->Active();  // staying: no second cycle
    // The samples lie one frame of 0.02 s on either side of the expected change, which pins the
    // moment without relying on exact float sums.
    Until(start, 0.98f);
    EXPECT_EQ(Track(p), "01 - shake");
    EXPECT_TRUE(p->TriggerCollider2D->Enabled());
    Until(start, 1.02f);
    EXPECT_EQ(Track(p), "02 - fall");
    EXPECT_FALSE(p->TriggerCollider2D->Enabled());
    EXPECT_EQ(w.Requests("Down_"), 1);
    EXPECT_NE(std::find(w.requests.begin(), w.requests.end(), "Down_|range|1|2"), w.requests.end());
    // Called by hand at about 1.02 s, so the regrowth is due at about 6.02 s. The checks at 5.98 s
    // and 6.08 s enclose that moment.
    p->Inactive();  // the disabled trigger ended the hero's contact at 1 s
    Until(start, 1.1f);
    EXPECT_LE(Alpha(p->AnimationSystem), 0.7f);
    Until(start, 1.75f);
    EXPECT_NEAR(Alpha(p->AnimationSystem), 0, 0.03f);
    Until(start, 5.98f);
    EXPECT_EQ(Track(p), "02 - fall");
    Until(start, 6.08f);
    EXPECT_EQ(Track(p), "03 - appear");
    // The alpha is back at once when the appearance starts; it does not fade in.
    EXPECT_FLOAT_EQ(Alpha(p->AnimationSystem), 1);
    EXPECT_EQ(w.Requests("Up_"), 1);
    // A contact during the appearance must not switch the trigger back on early or begin another
    // shake.
    p->Active();
    EXPECT_FALSE(p->TriggerCollider2D->Enabled()) << "not before it has appeared";
    Until(start, 6.6f);
    EXPECT_FALSE(p->Activated());
    EXPECT_TRUE(p->TriggerCollider2D->Enabled());
    p->Active();
    EXPECT_EQ(Track(p), "01 - shake") << "it can shake again";
}

TEST_F(Breakables, AHeroLeavingDuringTheShakeStartsTheRegrowthThenAndNotFromBelow) {
    w.MakeFighter({20, 3});
    w.h.SetFrameDelta(0.02f);
    // This platform's top at 5 is above the hero at y = 3, while the other one at 2 is below him.
    // The same call therefore has to be refused by one and accepted by the other.
    game::FracturedPlatform* below = MakePlatform(5);
    game::FracturedPlatform* p = MakePlatform(2);
    w.h.Step();
    below->Active();
    EXPECT_FALSE(below->Activated()) << "the hero is underneath";
    const float start = engine::Time::GameTime();
    p->Active();
    Until(start, 0.5f);
    // Leaving at 0.5 s starts the 5 s wait right away, so the regrowth is due at 5.5 s and not 5 s
    // after the collapse.
    p->Inactive();
    EXPECT_TRUE(p->Reactivating());
    Until(start, 1.02f);
    EXPECT_EQ(Track(p), "02 - fall") << "the collapse still comes";
    Until(start, 5.48f);
    EXPECT_EQ(Track(p), "02 - fall");
    Until(start, 5.52f);
    EXPECT_EQ(Track(p), "03 - appear");
}

TEST_F(Breakables, AShortRegrowthWaitsForTheCollapseAndItsFade) {
    w.MakeFighter({20, 3});
    w.h.SetFrameDelta(0.02f);
    // The contact ends at 0.1 s and the wait is 0.2 s, so the regrowth would be due at 0.3 s,
    // before the collapse at 1 s has even begun.
    game::FracturedPlatform* p = MakePlatform(2, 1, 0.2f);
    w.h.Step();
    const float start = engine::Time::GameTime();
    p->Active();
    Until(start, 0.1f);
    p->Inactive();
    Until(start, 1.5f);
    // The wait is long over, but the fade is still running, and the regrowth has to hold back for
    // it. Starting earlier would let the rest of the fade hide the platform that had just grown
    // back.
    EXPECT_EQ(Track(p), "02 - fall");
    Until(start, 1.8f);
    EXPECT_EQ(Track(p), "03 - appear");
    EXPECT_FLOAT_EQ(Alpha(p->AnimationSystem), 1) << "seen again, not left invisible";
}

TEST_F(Breakables, APlatformWithANegativeTimerIsLoggedOnceAndStandsStill) {
    w.MakeFighter({20, 3});
    // The fall time of -1 makes the timers invalid. Contacts are then ignored altogether, so the
    // trigger stays on and the hero can still stand there.
    game::FracturedPlatform* p = MakePlatform(2, -1);
    w.h.Step();
    p->Active();
    p->Inactive();
    p->Active();
    w.h.StepSeconds(2);
    EXPECT_FALSE(p->Activated());
    EXPECT_TRUE(p->TriggerCollider2D->Enabled());
    EXPECT_EQ(w.h.Log().Count("FracturedPlatform: Platform has a negative or invalid TimeTillFall "
                              "or TimeTillReactivate; it stands still"),
              1);
}

// ---------------------------------------------------------------------------------------------
// Breakable door

TEST_F(Breakables, TheSwordBreaksADoorWhosePiecesFlyTheWayTheHeroFacesAndThatFadesAndGoes) {
    w.MakeFighter();
    w.h.SetFrameDelta(0.02f);
    game::DoorBreak* door = PlaceDoor({1.2f, 0, 0});
    w.Record(door->SoundEvent(), door->GetGameObject());
    // A handle turns false once its object is destroyed. The plain door pointer cannot be asked
    // that after the removal, so the last checks go through the handle.
    engine::Handle<GameObject> doorObject = door->GetGameObject();
    w.h.Step();
    w.Press("Sword");
    float start = 0;
    // The strike needs some frames to reach the door. start is rewritten on each pass, so it ends
    // up as the time of the frame in which the door broke; 30 frames of 0.02 s limit the wait to
    // 0.6 s.
    for (int i = 0; i < 30 && !door->Broken(); ++i) {
        w.h.Step();
        start = engine::Time::GameTime();
    }
    ASSERT_TRUE(door->Broken());
    EXPECT_EQ(w.Requests("Break"), 1) << "once, though the sword stays on it";
    EXPECT_FALSE(door->GetComponent<engine::BoxCollider2D>()->Enabled());
    EXPECT_EQ(door->Animation->State()->GetCurrent(0)->AnimationName(), "animation");
    for (const auto& piece : door->Bodies) {
        // The template gives the pieces no gravity, so a scale from 1 to 3 must come from the
        // break. The positive x speed follows the hero, who faces right here.
        EXPECT_GT(piece->Velocity().x, 0.5f);
        EXPECT_GE(piece->GravityScale(), 1);
        EXPECT_LE(piece->GravityScale(), 3);
    }
    Until(start, 0.5f);
    // The fade is linear over one second, so half the time leaves half the alpha.
    EXPECT_NEAR(Alpha(door->Animation), 0.5f, 0.03f);
    Until(start, 1.02f);
    EXPECT_FLOAT_EQ(Alpha(door->Animation), 0);
    // Fully faded is not yet gone: the object remains for another second, and these two samples
    // enclose its removal at 2 s.
    Until(start, 1.96f);
    EXPECT_TRUE(doorObject);
    Until(start, 2.06f);
    EXPECT_FALSE(doorObject);
    w.h.Step();
    EXPECT_EQ(w.Requests("Break"), 1);
}

TEST_F(Breakables, ABulletBreaksADoorAndItsPiecesFlyTheWayTheHeroFaces) {
    w.MakeFighter();
    // A short push to the left turns the hero. The pause after it lets him come to rest before the
    // barrel's position is read.
    w.HoldLeft();
    w.h.Step(3);
    w.ReleaseAxis();
    w.h.StepSeconds(0.3f);
    ASSERT_LT(w.hero->FacingSign(), 0);
    const Vector3 barrel = w.hero->GunBarrelTransform->Position();
    // Placed from the barrel's position after the turn, so the door is 3 units ahead in the
    // direction of the shot.
    game::DoorBreak* door = PlaceDoor({barrel.x - 3, 0, 0});
    w.h.Step();
    w.Press("Shoot");
    w.h.StepSeconds(0.6f);
    ASSERT_TRUE(door->Broken());
    EXPECT_EQ(w.Bullets().size(), 0u) << "the bullet ends at the door";
    EXPECT_EQ(w.HitEffects(), 1);
    for (const auto& piece : door->Bodies) EXPECT_LT(piece->Velocity().x, -0.5f);
}

TEST_F(Breakables, ABrokenDoorStaysBrokenAfterALaterSnapshotAndIsWholeAfterAnEarlierOne) {
    w.MakeFighter({-10, 0});
    auto* menu = w.h.Create("SaveLoadMenu")->AddComponent<game::SaveLoadMenu>();
    PlaceDoor({5, 0, 0});
    w.h.StepPhysics(2);  // the first snapshot: the door whole
    FindDoor()->Destruct();
    // Past the 2 s after which a broken door is removed, so the restore has no object left to
    // mend.
    w.h.StepSeconds(2.2f);
    ASSERT_EQ(FindDoor(), nullptr);

    menu->LoadGame(false);
    w.h.Step(2);
    game::DoorBreak* door = FindDoor();
    ASSERT_NE(door, nullptr) << "made again from its template";
    EXPECT_FALSE(door->Broken());
    EXPECT_TRUE(door->GetComponent<engine::BoxCollider2D>()->Enabled());
    EXPECT_NEAR(door->GetTransform()->Position().x, 5, 1e-4f);

    // Broken, then a checkpoint while it fades, then one after it is gone.
    door->Destruct();
    // At this point the door is broken but its object still exists. The snapshot must record it as
    // gone, or loading would bring back a door that had already been destroyed.
    w.h.StepSeconds(0.5f);
    menu->SaveGame(false);
    w.h.StepSeconds(2);
    ASSERT_EQ(FindDoor(), nullptr);
    menu->LoadGame(false);
    w.h.Step(3);
    EXPECT_EQ(FindDoor(), nullptr) << "it was breaking at the snapshot";
    // This snapshot is taken with no door in the scene, which covers the plain case beside the one
    // saved during the fade.
    menu->SaveGame(false);
    menu->LoadGame(false);
    w.h.Step(3);
    EXPECT_EQ(FindDoor(), nullptr);
}

TEST_F(Breakables, ARestoreToBeforeTheBreakWhileTheDoorFadesMendsIt) {
    w.MakeFighter({-10, 0});
    auto* menu = w.h.Create("SaveLoadMenu")->AddComponent<game::SaveLoadMenu>();
    game::DoorBreak* door = PlaceDoor({5, 0, 0});
    w.h.StepPhysics(2);
    // Taken before the break, since the pieces move off afterwards and the restore has to put them
    // back here.
    const Vector3 piece = door->Bodies[0]->GetTransform()->LocalPosition();
    door->Destruct();
    w.h.StepSeconds(0.5f);
    menu->LoadGame(false);
    // Counted with the 0.5 s before the load, this runs well past the 2 s removal time. A removal
    // still pending from the break would destroy the mended door in this span.
    w.h.StepSeconds(2.5f);
    ASSERT_TRUE(door->IsAlive());
    EXPECT_FALSE(door->Broken());
    EXPECT_FLOAT_EQ(Alpha(door->Animation), 1);
    EXPECT_TRUE(door->GetComponent<engine::BoxCollider2D>()->Enabled());
    EXPECT_NEAR(door->Bodies[0]->GetTransform()->LocalPosition().y, piece.y, 1e-4f);
    door->Destruct();
    EXPECT_TRUE(door->Broken()) << "and it breaks again";
}

TEST_F(Breakables, ADoorWithAStayingBreakableColliderBesidesItsBoxesBreaksOnce) {
    w.MakeFighter();
    game::DoorBreak* door = PlaceDoor({1.2f, 0, 0});
    // Breaking switches off the door's box, but this added circle stays on within reach of the
    // sword. A second contact with the broken door must not count as another break.
    auto* extra = door->GetGameObject()->AddComponent<engine::CircleCollider2D>();
    extra->SetRadius(0.5f);
    extra->SetOffset({0, 0.9f});
    extra->SetIsTrigger(true);
    w.Record(door->SoundEvent(), door->GetGameObject());
    w.h.Step();
    w.Press("Sword");
    w.h.StepSeconds(0.5f);
    ASSERT_TRUE(door->Broken());
    EXPECT_EQ(w.Requests("Break"), 1);
}

TEST_F(Breakables, ABreakableWithoutADoorIsLoggedAndLeftWhole) {
    w.MakeFighter();
    // The tag alone makes the sword treat the crate as breakable; the component that does the
    // breaking is absent, so the hit ends in a log message.
    w.Trigger("Crate", "Breakable", {1.2f, 0.9f}, {0.6f, 1.5f});
    w.Press("Sword");
    w.h.StepSeconds(0.5f);
    EXPECT_EQ(w.h.Log().Count("SwordController: Crate is tagged \"Breakable\" but has no "
                              "DoorBreak; it does not break"),
              1);
}

// ---------------------------------------------------------------------------------------------
// Breakable ice

TEST_F(Breakables, IceShattersAtTheHerosTriggerAndLeavesItsEffectInTheScene) {
    w.MakeFighter();
    GameObject* ice = w.h.Create("Ice");
    ice->GetTransform()->SetPosition({3, 0.9f, 0});
    // The trigger covers x from 2.75 to 3.25. The arrow at 3 lies inside it as well, so it is the
    // kind of collider, and not a missed contact, that leaves the ice whole.
    hazard_test::AddTrigger(ice, {0.5f, 2});
    GameObject* effect = w.h.Create("Shatter");
    effect->SetActive(false);
    // The effect starts as an inactive child of the ice, so the break has to both switch it on and
    // release it.
    effect->GetTransform()->SetParent(ice->GetTransform(), false);
    auto* breakable = ice->AddComponent<game::BreakableIce>();
    breakable->ParticleSystem = effect;
    // Something other than the hero's trigger: nothing.
    w.DamageTrigger("Arrow", {3, 0.5f});
    w.h.StepPhysics(2);
    EXPECT_FALSE(breakable->Broken());
    w.hero->GetTransform()->SetPosition({2.8f, 0.9f, 0});
    w.h.StepPhysics(2);
    EXPECT_TRUE(breakable->Broken());
    EXPECT_FALSE(ice->ActiveSelf());
    EXPECT_TRUE(effect->ActiveSelf());
    // Without a parent the effect no longer depends on the ice, whose deactivation would otherwise
    // hide it too.
    EXPECT_EQ(effect->GetTransform()->Parent(), nullptr);
}

}  // namespace
