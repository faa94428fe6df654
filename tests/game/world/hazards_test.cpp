/*
 * Drives hazards placed in a small stepped world and checks what they do to the hero, to their own
 * objects, to the sounds they request and to the log. Helper functions build a trap, rock, laser
 * or icicle with its templates and links in place. A test then sets the frame length, steps
 * frames, seconds or physics steps, and compares positions and states with values worked out by
 * hand. Objects expected to be destroyed are held through handles, which turn false once the
 * object is gone. Where the hero is not the subject, he stands far away or is left out, so that he
 * does not set off or block the hazard.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/render/particle_system.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/arrow_trap.hpp"
#include "game/world/damage_object_holder.hpp"
#include "game/world/death_wheel.hpp"
#include "game/world/destroy_on_time.hpp"
#include "game/world/falling_rock.hpp"
#include "game/world/laser.hpp"
#include "game/world/roots_nature.hpp"
#include "game/world/self_destruct.hpp"
#include "game/world/spikes_swim.hpp"
#include "game/world/winter_icicle.hpp"
#include "tests/game/world/hazard_fixture.hpp"

namespace {

using engine::GameObject;
using engine::RigidbodyType2D;
using engine::Vector2;
using engine::Vector3;
using game::StateID;
using hazard_test::AddBody;
using hazard_test::AddTrigger;
using hazard_test::HazardWorld;

// An arrow trap whose button is at `button` and whose holes (mirrored when `mirrored`) are at
// `holes`, with `muzzles` muzzles one above the other. The arrow template flies without gravity.
game::ArrowTrap* MakeArrowTrap(HazardWorld& w, Vector2 button, Vector2 holes, int muzzles,
                               bool mirrored) {
    // The template stays switched off, so it does not fly itself, and the volley test can tell it
    // from the fired arrows by ActiveSelf.
    GameObject* arrow = w.h.Create("Arrow");
    arrow->SetTag("DamageObject");
    arrow->SetActive(false);
    AddBody(arrow, RigidbodyType2D::Dynamic, 0);
    AddTrigger(arrow, {0.5f, 0.1f});
    GameObject* holesObject = w.h.Create("Holes");
    holesObject->GetTransform()->SetPosition({holes.x, holes.y, 0});
    // The sign of the x scale sets the side the arrows fly to: at 1 they go left, at -1 they go
    // right.
    holesObject->GetTransform()->SetLocalScale({mirrored ? -1.0f : 1.0f, 1, 1});
    GameObject* go = w.h.Create("ArrowTrap");
    go->GetTransform()->SetPosition({button.x, button.y, 0});
    auto* trap = go->AddComponent<game::ArrowTrap>();
    trap->ShellTemplate = arrow;
    trap->HolesTransform = holesObject->GetTransform();
    trap->ShootFromTransforms = engine::Array<engine::Handle<engine::Transform>>(muzzles);
    for (int i = 0; i < muzzles; ++i) {
        GameObject* muzzle = w.h.Create("Muzzle");
        muzzle->GetTransform()->SetParent(holesObject->GetTransform(), false);
        // The world position is set after the parenting, so a mirrored parent does not shift the
        // muzzle. With holes at y = 5 and three muzzles they sit at 5, 5.4 and 5.8.
        muzzle->GetTransform()->SetPosition({holes.x, holes.y + 0.4f * static_cast<float>(i), 0});
        trap->ShootFromTransforms[i] = muzzle->GetTransform();
    }
    // Both events write into the same list; the tests tell them apart by the names "Button" and
    // "Arrows".
    w.Record(trap->SoundEvent(), go);
    w.Record(trap->SoundArrowsEvent(), go);
    return trap;
}

// A falling rock at `at` over ground on "ParticlesColliders" whose top is at `groundTop`, with a
// shadow 2 wide.
game::FallingRock* MakeRock(HazardWorld& w, Vector2 at, float groundTop) {
    w.Block("Rock ground", "ParticlesColliders", at.x - 5, at.x + 5, groundTop);
    GameObject* shadow = w.h.Create("Shadow");
    shadow->GetTransform()->SetLocalScale({2, 0.5f, 1});
    GameObject* burst = w.h.Create("Burst");
    auto* particles = burst->AddComponent<engine::ParticleSystem>();
    // A single burst of half a second, so that a test can wait for it to finish and find it
    // removed.
    particles->Main().duration = 0.5f;
    particles->Main().loop = false;
    GameObject* go = w.DamageTrigger("Rock", at);
    // The burst keeps its local pose and so sits on the rock. As a child it would be destroyed
    // with the rock unless it is detached at the landing, which the drop test checks.
    burst->GetTransform()->SetParent(go->GetTransform(), false);
    // The rock is switched off while its component is added and linked, so that it is first
    // enabled with its shadow and burst already set.
    go->SetActive(false);
    auto* rock = go->AddComponent<game::FallingRock>();
    rock->ShadowTransform = shadow->GetTransform();
    rock->ParticleSystem = particles;
    go->SetActive(true);
    return rock;
}

// A laser that starts at `at` and runs `length` to the right. It is built switched off and enabled
// last, once its links are set. The box starts 1 wide and the laser resizes it to the beam's
// reach, keeping the height of 0.5.
game::Laser* MakeLaser(HazardWorld& w, Vector2 at, float length) {
    GameObject* go = w.h.Create("Laser");
    go->SetTag("DamageObject");
    go->SetActive(false);
    go->GetTransform()->SetPosition({at.x, at.y, 0});
    auto* box = AddTrigger(go, {1, 0.5f});
    GameObject* visual = w.h.Create("Beam");
    visual->GetTransform()->SetParent(go->GetTransform(), false);
    // The visual's y scale is a quarter of the length: a 10 long beam gives 2.5. The ray test
    // expects the same ratio after the beam is cut, so 4 long gives 1.
    visual->GetTransform()->SetLocalScale({1, length * 0.25f, 1});
    GameObject* piece = w.h.Create("Beam piece");
    piece->GetTransform()->SetParent(go->GetTransform(), false);
    GameObject* effect = w.h.Create("Impact");
    // The template is switched off; what shows at the point of impact is the separate object that
    // Effect() returns.
    effect->SetActive(false);
    auto* laser = go->AddComponent<game::Laser>();
    laser->LaserLength = length;
    laser->Transform = go->GetTransform();
    laser->LengthTransform = visual->GetTransform();
    laser->EffectTemplate = effect;
    laser->BoxCollider2D = box;
    // The ray is stopped by colliders on "Map", which is why the obstacle in the ray test is a
    // block on that layer.
    laser->LayerMask = engine::Layers::GetMask({"Map"});
    laser->_xEffectTransforms = {piece->GetTransform()};
    go->SetActive(true);
    return laser;
}

// Counts the objects with exactly this name that are alive and active together with their parents;
// a switched off or destroyed one adds nothing.
int Alive(const std::string& name) {
    int n = 0;
    for (auto& go : engine::Engine::Current().Objects())
        n += go->IsAlive() && go->ActiveInHierarchy() && go->Name() == name ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// What every hazard does to the hero

TEST(Hazards, EachHazardCostsTheStandingHeroALifeWithTheShakeOnItsFirstContact) {
    // Each case places one hazard near the hero at the origin and gives the time within which it
    // must hurt him. `fromObject` tells whether the hero's OnPlayerDiedFromObjectDelegate is
    // expected to fire; the icicle is the exception, because it deals its damage through its own
    // contact.
    struct Case {
        const char* name;
        std::function<void(HazardWorld&)> place;
        float within;  // seconds
        bool fromObject;
    };
    const std::vector<Case> cases = {
        {"arrow",
         [](HazardWorld& w) {
             // The trap is pressed by the call, not by a hero on its button. Mirrored holes send
             // the arrow right at 10 units a second, so the 5 units from x = -5 to the hero take
             // about 0.5 s of the 1 s allowed.
             MakeArrowTrap(w, {-8, 0}, {-5, 0.9f}, 1, true)->Active();
         },
         1, true},
        {"falling rock",
         [](HazardWorld& w) {
             // The rock's ground lies 1 below the hero's, so it meets him before it can burst
             // there. A drop of 4.9 x t^4 brings it from 6 to 1.1 after 1 s, inside the 1.5 s
             // allowed.
             MakeRock(w, {0, 6}, -1);
         },
         1.5f, true},
        {"thrown damaging object",
         [](HazardWorld& w) {
             GameObject* go = w.h.Create("Thrown");
             go->SetTag("DamageObject");
             go->GetTransform()->SetPosition({-4, 0.9f, 0});
             // Without gravity it keeps its height of 0.9 and covers the 4 units to the hero at 8
             // a second in about 0.5 s, long before its own lifetime of 3 s ends.
             AddBody(go, RigidbodyType2D::Dynamic, 0)->SetVelocity({8, 0});
             AddTrigger(go, {0.4f, 0.4f});
             auto* holder = go->AddComponent<game::DamageObjectHolder>();
             holder->DestroyOnTime = 3;
             holder->RemoveDamageOnCollision = true;
         },
         1, true},
        {"icicle",
         [](HazardWorld& w) {
             GameObject* go = w.h.Create("Icicle");
             // 0.2 to the side and about 5 up lies inside the default fall zone of 4 by 6, so the
             // icicle releases itself over the hero.
             go->GetTransform()->SetPosition({0.2f, 5, 0});
             auto* body = AddBody(go, RigidbodyType2D::Dynamic);
             AddTrigger(go, {0.3f, 0.8f});
             auto* icicle = go->AddComponent<game::WinterIcicle>();
             icicle->Rigidbody = body;
         },
         1.5f, false},
        {"wheel",
         [](HazardWorld& w) {
             GameObject* wheel = w.h.Create("Wheel");
             wheel->GetTransform()->SetPosition({2, 0.9f, 0});
             wheel->AddComponent<game::DeathWheel>()->RotationSpeed = 180;
             GameObject* blade = w.DamageTrigger("Blade", {3.5f, 0.9f}, {0.6f, 0.4f});
             // The parenting keeps the blade's world position, so it turns at a radius of 1.5
             // around x = 2. At 180 degrees a second it is on the hero's side after 1 s, with its
             // centre at x = 0.5 and its near edge at 0.2.
             blade->GetTransform()->SetParent(wheel->GetTransform(), true);
         },
         1.5f, true},
        {"swimming spikes",
         [](HazardWorld& w) {
             // The swim moves the centre at most 1.414 down, from 2.6 to about 1.19, so the spikes
             // touch the hero near the low end of their path. That is why this case has the
             // longest limit.
             GameObject* go = w.DamageTrigger("Spikes", {0, 2.6f});
             go->AddComponent<game::SpikesSwim>()->Size = 1;
         },
         4, true},
        {"laser",
         [](HazardWorld& w) {
             // The beam spans x from -5 to 5 and so lies across the hero from the start; it needs
             // no travel time.
             MakeLaser(w, {-5, 0.9f}, 10);
         },
         0.2f, true},
        {"roots",
         [](HazardWorld& w) {
             GameObject* root = w.DamageTrigger("Root", {0, 0.5f}, {0.6f, 1});
             // The root starts hidden and comes up 2 s after the enabling, which leaves half a
             // second of the limit for the contact.
             root->SetActive(false);
             auto* roots = w.h.Create("Roots")->AddComponent<game::RootsNature>();
             roots->roots = {root};
         },
         2.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case, so that no lives, camera shake or leftover hazard carry over from
        // the case before.
        HazardWorld w;
        w.MakeFighter();
        game::CameraFollowSquare* camera = w.MakeCamera();
        int fromObject = 0;
        w.hero->OnPlayerDiedFromObjectDelegate.Add([&] { ++fromObject; });
        c.place(w);
        // The limit is counted from the placing of the hazard, since the clock need not stand at 0
        // after the setup.
        const float start = engine::Time::GameTime();
        // Stepping ends in the first frame that finds the hero damaged, so the counts below belong
        // to the first contact. A hazard that misses ends the loop by time and fails the state
        // check.
        while (w.hero->CurrentStateID() != StateID::CharacterDmgd &&
               engine::Time::GameTime() - start < c.within)
            w.h.Step();
        ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterDmgd);
        EXPECT_EQ(w.hero->Lives, 1);
        EXPECT_EQ(fromObject, c.fromObject ? 1 : 0);
        // The camera took over the hero's own shake duration, which shows that the hit started the
        // shake.
        EXPECT_FLOAT_EQ(camera->startDuration, w.hero->ShakeCameraDuration);
    }
}

// The hero is put into the damaged state by a direct call, which takes the first life before the
// laser exists. The beam then laid across him must cost nothing, neither while it is on him nor
// after it is switched off.
TEST(Hazards, AHeroThatMayNotBeHurtTakesNothingAndTheContactIsNotRemembered) {
    HazardWorld w;
    w.MakeFighter();
    w.MakeCamera();
    w.hero->ApplyDamage(0, false);
    ASSERT_EQ(w.hero->CurrentStateID(), StateID::CharacterDmgd);
    ASSERT_EQ(w.hero->Lives, 1);
    game::Laser* laser = MakeLaser(w, {-5, 0.9f}, 10);
    w.h.StepPhysics(3);
    EXPECT_EQ(w.hero->Lives, 1) << "the damaged state accepts no damage";
    // The beam stays on the hero: only a new contact can hurt.
    laser->GetGameObject()->SetActive(false);
    w.h.StepPhysics(1);
    EXPECT_EQ(w.hero->Lives, 1);
}

// ---------------------------------------------------------------------------------------------
// Arrow trap

TEST(Hazards, EachStepOntoTheArrowTrapFiresOneVolleyAgainstTheHolesAxis) {
    struct Case {
        // `direction` is the sign of the arrows' x velocity, opposite to the sign of the holes' x
        // scale.
        bool mirrored;
        float direction;
    };
    for (const Case c : {Case{false, -1}, Case{true, 1}}) {
        SCOPED_TRACE(c.mirrored ? "mirrored holes" : "holes");
        HazardWorld w;
        // The hero is 20 below the ground level, away from the button, so the trap is pressed by
        // the direct calls alone.
        w.MakeFighter({0, -20});
        game::ArrowTrap* trap = MakeArrowTrap(w, {10, 0}, {20, 5}, 3, c.mirrored);
        w.h.Step();
        trap->Active();
        // A pressed button is drawn at half its height; Inactive brings it back to 1.
        EXPECT_FLOAT_EQ(trap->GetTransform()->LocalScale().y, 0.5f);
        // A press while the button is already down must do nothing; a second volley would make six
        // arrows below instead of three.
        trap->Active();  // the hero stays on the button
        w.h.StepPhysics(1);
        std::vector<GameObject*> arrows;
        // Finds the fired arrows by a name that starts with "Arrow". The trap's own name starts so
        // too and is left out by its component, and the template is left out because it is
        // switched off.
        for (auto& go : engine::Engine::Current().Objects())
            if (go->IsAlive() && go->ActiveSelf() && go->Name().rfind("Arrow", 0) == 0 &&
                go->GetComponent<game::ArrowTrap>() == nullptr)
                arrows.push_back(go.get());
        ASSERT_EQ(arrows.size(), 3u);
        for (GameObject* arrow : arrows) {
            const Vector2 v = arrow->GetComponent<engine::Rigidbody2D>()->Velocity();
            EXPECT_NEAR(v.x, 10 * c.direction, 1e-3f);
            EXPECT_NEAR(v.y, 0, 1e-3f);
            // The arrow takes on the mirroring of the holes: flying left it has scale 1, flying
            // right -1.
            EXPECT_FLOAT_EQ(arrow->GetTransform()->LocalScale().x, -c.direction);
            // The muzzles are at z = 0, yet the arrows are placed at z = 1.
            EXPECT_NEAR(arrow->GetTransform()->Position().z, 1, 1e-5f);
        }
        // Both sounds are requested per arrow, not per press: one press with three muzzles gives
        // three of each.
        EXPECT_EQ(w.Requests("Button"), 3);
        EXPECT_EQ(w.Requests("Arrows"), 3);
        // Without sprites for them, the arrows keep the template's (logged).
        EXPECT_TRUE(w.h.Log().Contains(
            "ArrowTrap: ArrowTrap has no sprite for arrow 0; it keeps the template's"));

        // Stepping off arms the trap again, so the next press adds a second volley: 3 + 3 = 6
        // requests.
        trap->Inactive();
        EXPECT_FLOAT_EQ(trap->GetTransform()->LocalScale().y, 1);
        trap->Active();
        EXPECT_EQ(w.Requests("Arrows"), 6);
    }
}

// ---------------------------------------------------------------------------------------------
// Falling rock

TEST(Hazards, ARockDropsWithTheFourthPowerOfTimeAndItsShadowWidensUntilItBursts) {
    HazardWorld w;
    w.MakeFighter({0, -300});
    // 50 frames make a second, so the frame counts below convert directly: 24 frames are 0.48 s,
    // 27 are 0.54 s and 50 are 1 s.
    w.h.SetFrameDelta(0.02f);
    // Ground 100 units below the rock would be out of reach; 80 below is not.
    game::FallingRock* rock = MakeRock(w, {30, 50}, -30);
    engine::Transform* shadow = rock->ShadowTransform.Get();
    // The handle shows the rock's destruction; the component pointer must not be used after that.
    engine::Handle<GameObject> rockObject = rock->GetGameObject();
    engine::ParticleSystem* burst = rock->ParticleSystem.Get();
    w.Record(rock->SoundEvent(), rock->GetGameObject());
    w.h.Step();  // starts; first frame drops by 0.5 x 9.8 x 0.02^4
    // The shadow's width is its full width times the share of the drop already done, so it starts
    // close to 0.
    EXPECT_NEAR(shadow->LocalScale().x, 0, 1e-3f);
    EXPECT_NEAR(shadow->Position().y, -30, 1e-3f);
    w.h.Step(23);
    EXPECT_EQ(w.Requests("Rock"), 0);
    w.h.Step(3);  // just past 0.5 s after the start
    EXPECT_EQ(w.requests, (std::vector<std::string>{"Rock|plain|0|0"}));
    // After 1 s the fall is 4.9 x 1^4 = 4.9 of the 80 units, which makes the shadow 2 x 4.9 / 80 =
    // 0.1225 wide.
    w.h.Step(23);  // 1 s
    EXPECT_NEAR(rock->GetTransform()->Position().y, 50 - 4.9f, 1e-2f);
    EXPECT_NEAR(shadow->LocalScale().x, 2 * 4.9f / 80, 1e-2f);
    w.h.Step(45);  // 1.9 s: 63.9 down, 16 above the ground
    ASSERT_TRUE(rockObject);
    EXPECT_NEAR(shadow->LocalScale().x, 2 - 2 * (80 - 63.86f) / 80, 2e-2f);
    // The 80 units are covered after about 2.01 s, as 4.9 x 2.01^4 is 80. These ten frames lead to
    // 2.1 s, past the landing.
    w.h.Step(10);
    EXPECT_FALSE(rockObject) << "burst on the ground";
    EXPECT_TRUE(burst->IsAlive());
    // The burst was taken out of the rock before the rock was destroyed; otherwise it would have
    // gone with it.
    EXPECT_EQ(burst->GetTransform()->Parent(), nullptr);
    // The burst lasts 0.5 s, so it is removed by now.
    w.h.StepSeconds(0.6f);
    EXPECT_EQ(Alive("Burst"), 0);
}

// The rock stands at x = 300, beyond the ground that ends at 50, so no distance is found for the
// shadow to be measured against. The rock must still fall with finite coordinates, and the message
// must come once although many frames pass.
TEST(Hazards, ARockOverNoGroundLeavesItsShadowAsItIs) {
    HazardWorld w;
    w.MakeFighter({0, -300});
    GameObject* shadow = w.h.Create("Shadow");
    shadow->GetTransform()->SetLocalScale({2, 0.5f, 1});
    GameObject* go = w.DamageTrigger("Rock", {300, 50});
    go->SetActive(false);
    auto* rock = go->AddComponent<game::FallingRock>();
    rock->ShadowTransform = shadow->GetTransform();
    go->SetActive(true);
    w.h.StepSeconds(1.5f);
    EXPECT_FLOAT_EQ(shadow->GetTransform()->LocalScale().x, 2);
    EXPECT_TRUE(std::isfinite(go->GetTransform()->Position().y));
    EXPECT_EQ(
        w.h.Log().Count("FallingRock: Rock finds no ground below it; its shadow stays as it is"),
        1);
}

// ---------------------------------------------------------------------------------------------
// Icicle

game::WinterIcicle* MakeIcicle(HazardWorld& w, Vector2 at) {
    // An icicle with a solid collider 0.8 high, so its tip is 0.4 below its position. The two
    // particle objects start switched off, and a test reads the release or the landing from their
    // being switched on. The sound event yields "Drop" and "Land".
    GameObject* go = w.h.Create("Icicle");
    go->GetTransform()->SetPosition({at.x, at.y, 0});
    auto* body = AddBody(go, RigidbodyType2D::Dynamic);
    go->AddComponent<engine::BoxCollider2D>()->SetSize({0.3f, 0.8f});
    GameObject* start = w.h.Create("Fall start");
    start->SetActive(false);
    GameObject* end = w.h.Create("Fall end");
    end->SetActive(false);
    auto* icicle = go->AddComponent<game::WinterIcicle>();
    icicle->Rigidbody = body;
    icicle->FallStartParticlesObject = start;
    icicle->FallEndParticlesObject = end;
    w.Record(icicle->SoundEvent(), go);
    return icicle;
}

// The zone's edges do not belong to it: 3.9 and 5.9 release the icicle, while exactly 4 to the
// side or exactly 6 above does not. An icicle lower than the hero's centre stays up as well.
TEST(Hazards, AnIcicleFallsWhenTheHeroIsInTheZoneBelowIt) {
    struct Case {
        const char* name;
        Vector2 offset;  // of the icicle from the hero's centre
        bool falls;
    };
    const std::vector<Case> cases = {
        {"3.9 to the side, 5.9 above", {3.9f, 5.9f}, true},
        {"4 to the side", {4, 3}, false},
        {"6 above", {1, 6}, false},
        {"below the hero", {1, -0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HazardWorld w;
        w.MakeFighter({0, 10});
        // The offsets are measured from the hero's actual centre, so it is read after he is made;
        // with the start position instead, the cases close to an edge could change sides.
        const Vector3 hero = w.Position();
        game::WinterIcicle* icicle = MakeIcicle(w, {hero.x + c.offset.x, hero.y + c.offset.y});
        w.h.StepPhysics(3);
        EXPECT_EQ(icicle->Fell, c.falls);
        EXPECT_EQ(w.Requests("Drop"), c.falls ? 1 : 0);
        EXPECT_EQ(icicle->FallStartParticlesObject->ActiveSelf(), c.falls);
    }
}

TEST(Hazards, AFallingIcicleDoesNotLandWithinItsDelay) {
    HazardWorld w;
    w.MakeFighter({0, 0});
    w.h.SetFrameDelta(0.02f);
    // A ledge 0.1 below it: the first touch comes within 0.3 s of the release.
    w.Block("Ledge", "Map", 9, 11, 7.5f);
    // The tip is at 8 - 0.4 = 7.6 and the ledge's top at 7.5.
    game::WinterIcicle* icicle = MakeIcicle(w, {10, 8});
    // The hero is 10 to the side, outside the default zone, so the zone is widened to let the
    // icicle fall at once.
    icicle->ToPlayerFallDistanceX = 20;
    icicle->ToPlayerFallDistanceY = 20;
    w.h.StepPhysics(2);
    ASSERT_TRUE(icicle->Fell);
    w.h.StepSeconds(0.2f);
    EXPECT_FALSE(icicle->Landed()) << "within 0.3 s of its release";
    EXPECT_EQ(w.Requests("Land"), 0);
}

// Hangs an icicle with its box from y = 1.1 to 1.9 over the standing hero, so that they overlap
// without any fall.
TEST(Hazards, AHangingIcicleHurtsTheHeroByItsOwnContactWithoutOnDamageFromObject) {
    HazardWorld v;
    v.MakeFighter();
    int fromObject = 0;
    v.hero->OnPlayerDiedFromObjectDelegate.Add([&] { ++fromObject; });
    game::WinterIcicle* hanging = MakeIcicle(v, {0, 1.5f});
    hanging->Rigidbody->SetSimulated(false);  // as the scene may give it
    hanging->GetGameObject()->GetComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    // The side distance must be smaller than the limit, so with 0 even a hero straight below does
    // not release it.
    hanging->ToPlayerFallDistanceX = 0;  // never falls
    v.h.StepPhysics(2);
    EXPECT_FALSE(hanging->Fell);
    EXPECT_EQ(v.hero->CurrentStateID(), StateID::CharacterDmgd);
    EXPECT_EQ(v.hero->Lives, 1);
    EXPECT_EQ(fromObject, 0) << "the icicle's own contact raises no OnDamageFromObject";
}

// Runs the full cycle: release, landing, restore and a second fall. The hero is 10 to the side and
// 35 below, so both distances are widened to cover him.
TEST(Hazards, AFallenIcicleLandsAndARestoreHangsItUpAgain) {
    HazardWorld w;
    w.MakeFighter({0, -30});
    w.h.SetFrameDelta(0.02f);
    w.Block("Floor", "Map", 5, 15, 0);
    game::WinterIcicle* icicle = MakeIcicle(w, {10, 5});
    icicle->ToPlayerFallDistanceX = 20;
    icicle->ToPlayerFallDistanceY = 100;
    w.h.StepSeconds(2);
    ASSERT_TRUE(icicle->Landed());
    EXPECT_EQ(w.Requests("Land"), 1);
    EXPECT_TRUE(icicle->FallEndParticlesObject->ActiveSelf());
    const float landedY = icicle->GetTransform()->Position().y;
    // It rests on the floor at y = 0 with its centre half its height up.
    EXPECT_NEAR(landedY, 0.4f, 0.1f);
    w.h.StepSeconds(0.5f);
    EXPECT_NEAR(icicle->GetTransform()->Position().y, landedY, 1e-3f) << "it stays";

    // A snapshot's values put back: hanging, not fallen.
    icicle->GetTransform()->SetPosition({10, 5, 0});
    icicle->Fell = false;
    // The message comes after the values are back. It hides both particle objects and lets an
    // icicle that had already landed fall again.
    icicle->GetGameObject()->SendMessage("CheckpointActivation");
    EXPECT_FALSE(icicle->FallStartParticlesObject->ActiveSelf());
    EXPECT_FALSE(icicle->FallEndParticlesObject->ActiveSelf());
    w.h.StepSeconds(2);
    EXPECT_TRUE(icicle->Landed()) << "it can fall again";
    // The second "Drop" is the proof of a new fall, since the icicle had landed once before the
    // restore.
    EXPECT_EQ(w.Requests("Drop"), 2);
}

// ---------------------------------------------------------------------------------------------
// Lifetimes

TEST(Hazards, DamagingObjectsAndLifetimesEndInTheFirstFrameTheirAgeExceedsTheirTime) {
    HazardWorld w;
    // An eighth of a second is exact in binary, so sixteen frames add up to exactly 2 s and the
    // test can tell "older than" from "as old as".
    w.h.SetFrameDelta(0.125f);
    auto holder = [&](float time) {
        GameObject* go = w.h.Create("Holder");
        go->AddComponent<game::DamageObjectHolder>()->DestroyOnTime = time;
        return engine::Handle<GameObject>(go);
    };
    engine::Handle<GameObject> two = holder(2);
    engine::Handle<GameObject> zero = holder(0);
    GameObject* timed = w.h.Create("Timed");
    timed->AddComponent<game::DestroyOnTime>()->Lifetime = 1;
    engine::Handle<GameObject> timedHandle = timed;
    engine::Handle<GameObject> keeper = w.h.Create("Keeper");
    // Here 0 switches the timer off, unlike DestroyOnTime, where 0 ends the object in its first
    // frame.
    keeper->AddComponent<game::SelfDestruct>()->selfdestruct_in = 0;
    engine::Handle<GameObject> selfDestruct = w.h.Create("SelfDestruct");
    selfDestruct->AddComponent<game::SelfDestruct>();

    w.h.Step();
    EXPECT_FALSE(zero) << "DestroyOnTime 0 ends in its first frame";
    // Sixteen frames in all. The object timed to 1 s is gone, while the one with 2 s has just
    // reached its time and not exceeded it.
    w.h.Step(15);  // 2.0 s: not older than 2
    EXPECT_TRUE(two);
    EXPECT_FALSE(timedHandle);
    w.h.Step();
    EXPECT_FALSE(two);
    // About 4.2 s in all, just past the default of SelfDestruct.
    w.h.StepSeconds(2.05f);
    EXPECT_FALSE(selfDestruct) << "4 s by default";
    w.h.StepSeconds(5);
    EXPECT_TRUE(keeper) << "0 never destroys";
}

// A contact counts when the holder is set to be removed on collision or has an end effect. A
// collider named "Floating" does not count even with both set.
TEST(Hazards, ACountedContactEndsADamagingObjectWithItsEffectsAtTheEndOfTheFrame) {
    struct Case {
        const char* name;
        bool remove;
        bool effect;
        const char* other;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"remove on collision", true, false, "Wall", true},
        {"with an end effect", false, true, "Wall", true},
        {"neither", false, false, "Wall", false},
        {"a floating collider", true, true, "Floating", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HazardWorld w;
        GameObject* go = w.h.Create("Shell");
        go->GetTransform()->SetPosition({0, 0, 0});
        // A kinematic body stays where it is put, so the wall appearing over it is the contact
        // under test.
        AddBody(go, RigidbodyType2D::Kinematic);
        AddTrigger(go, {0.5f, 0.5f});
        GameObject* child = w.h.Create("Child");
        child->GetTransform()->SetParent(go->GetTransform(), false);
        GameObject* trailObject = w.h.Create("Trail");
        trailObject->GetTransform()->SetParent(go->GetTransform(), false);
        // A scale other than 1, so that the reset to 1 at the end of the shell can be seen.
        trailObject->GetTransform()->SetLocalScale({0.3f, 0.3f, 0.3f});
        auto* trail = trailObject->AddComponent<engine::ParticleSystem>();
        GameObject* effect = w.h.Create("Splash");
        effect->SetActive(false);
        auto* holder = go->AddComponent<game::DamageObjectHolder>();
        holder->DestroyOnTime = 10;
        holder->RemoveDamageOnCollision = c.remove;
        holder->ParticleSystemToDestroy = trail;
        if (c.effect) holder->ParticleSystemObject = effect;
        engine::Handle<GameObject> shell = go;
        // One frame without the wall, so that the shell has started before its contact comes.
        w.h.Step();
        GameObject* wall = w.h.Create(c.other);
        // The centres are 0.2 apart and the half widths add up to 0.5, so the wall overlaps the
        // shell from its first physics step.
        wall->GetTransform()->SetPosition({0.2f, 0, 0});
        wall->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 2});
        w.h.StepPhysics(1);
        EXPECT_EQ(!shell, c.ends);
        if (!c.ends) continue;
        EXPECT_EQ(effect->ActiveSelf(), c.effect);
        // The children are detached and outlive the shell. The trail also stops playing, so that
        // its remaining particles can fade before it is destroyed.
        EXPECT_TRUE(child->IsAlive());
        EXPECT_EQ(child->GetTransform()->Parent(), nullptr);
        EXPECT_FALSE(trail->IsPlaying());
        EXPECT_EQ(trailObject->GetTransform()->LocalScale(), Vector3::One());
        engine::Handle<GameObject> trailHandle = trailObject;
        w.h.StepSeconds(1.1f);
        EXPECT_FALSE(trailHandle) << "the trail goes a second later";
    }
}

// ---------------------------------------------------------------------------------------------
// Moving hazards

TEST(Hazards, SpikesSwimAFigureEightStandingOnEndAndTiltAtMostNineDegrees) {
    // The path is taller than wide: it starts at the top, 1.414 times the size up, crosses the
    // centre after a quarter turn, and reaches 0.5 to the side at most.
    EXPECT_NEAR(game::SpikesSwim::Offset(1, 0).y, 1.414f, 1e-5f);
    EXPECT_NEAR(game::SpikesSwim::Offset(1, 0).x, 0, 1e-5f);
    const Vector3 quarter = game::SpikesSwim::Offset(1, 3.14159265f / 2);
    EXPECT_NEAR(quarter.x, 0, 1e-5f);
    EXPECT_NEAR(quarter.y, 0, 1e-5f);
    float maxX = 0;
    // Slightly more than one full turn of 2 pi, in steps fine enough to come within 0.001 of the
    // widest point.
    for (float t = 0; t < 6.3f; t += 0.01f) {
        const Vector3 o = game::SpikesSwim::Offset(1, t);
        maxX = std::max(maxX, std::fabs(o.x));
        EXPECT_LE(std::fabs(o.y), 1.414f + 1e-5f);
    }
    EXPECT_NEAR(maxX, 0.5f, 1e-3f);

    HazardWorld w;
    GameObject* go = w.h.Create("Spikes");
    go->GetTransform()->SetPosition({5, 5, 0});
    auto* spikes = go->AddComponent<game::SpikesSwim>();
    spikes->Size = 2;
    spikes->TimeOffset = 0.7f;
    for (int i = 0; i < 60; ++i) {
        w.h.Step();
        // The position is the start plus the offset for the current time, not a sum of small
        // moves, so no error builds up. TimeOffset is added to the time and shifts the object
        // along its path.
        const Vector3 expected =
            Vector3(5, 5, 0) + game::SpikesSwim::Offset(2, engine::Time::GameTime() + 0.7f);
        EXPECT_NEAR(go->GetTransform()->Position().x, expected.x, 1e-4f);
        EXPECT_NEAR(go->GetTransform()->Position().y, expected.y, 1e-4f);
        float tilt = go->GetTransform()->EulerAngles().z;
        // Angles are read from 0 to 360, so a tilt of -9 comes back as 351 and is turned into -9
        // before the comparison.
        if (tilt > 180) tilt -= 360;
        EXPECT_LE(std::fabs(tilt), 9 + 1e-3f);
    }
}

TEST(Hazards, TheLaserFollowsItsRayCastToTheFirstObstacle) {
    HazardWorld w;
    w.h.SetFrameDelta(0.02f);
    game::Laser* laser = MakeLaser(w, {0, 5}, 10);
    auto* box = laser->BoxCollider2D.Get();
    engine::Transform* piece = laser->_xEffectTransforms[0].Get();
    w.h.StepPhysics(1);
    EXPECT_EQ(box->Size(), Vector2(10, 0.5f));
    // The beam starts at the laser and runs to the right, so the box is shifted by half its
    // length: 5 for 10, and 2 once the beam is cut to 4.
    EXPECT_EQ(box->Offset(), Vector2(5, 0));
    EXPECT_EQ(laser->Effect(), nullptr);
    EXPECT_FLOAT_EQ(piece->LocalScale().x, 3.22f);
    EXPECT_FLOAT_EQ(laser->LengthTransform->LocalScale().y, 2.5f);

    GameObject* wall = w.Block("Obstacle", "Map", 4, 5, 5.5f);
    w.h.StepPhysics(1);
    EXPECT_NEAR(box->Size().x, 4, 1e-4f);
    EXPECT_NEAR(box->Offset().x, 2, 1e-4f);
    ASSERT_NE(laser->Effect(), nullptr);
    EXPECT_NEAR(laser->Effect()->Position().x, 4, 1e-4f);
    EXPECT_NEAR(laser->Effect()->Position().y, 5, 1e-4f);
    EXPECT_NEAR(laser->LengthTransform->LocalScale().y, 1, 1e-4f);
    // The piece shrinks with the share of the full length: 4 / 2.5 x 0.25 = 0.4, so 3.22 becomes
    // 1.288. At the full length of 10 the same formula gives 1.
    EXPECT_NEAR(piece->LocalScale().x, 3.22f * 4 / 2.5f * 0.25f, 1e-4f);
    engine::Handle<engine::Transform> effect = laser->Effect();

    // Lifting the block out of the beam's height must restore the full length and remove the
    // effect in the same step.
    wall->GetTransform()->SetPosition({4.5f, 50, 0});
    w.h.StepPhysics(1);
    EXPECT_FALSE(effect) << "gone in the first step without a hit";
    EXPECT_EQ(box->Size(), Vector2(10, 0.5f));

    // Back in the path, the block gives the laser a new effect, needed to check what happens when
    // the laser is switched off during a hit.
    wall->GetTransform()->SetPosition({4.5f, 5, 0});
    w.h.StepPhysics(1);
    effect = laser->Effect();
    ASSERT_TRUE(effect);
    laser->GetGameObject()->SetActive(false);
    w.h.Step();
    EXPECT_FALSE(effect) << "switched off, it removes its effect";
}

// A length of 0 gives the visual a y scale of 0, which is the divisor in the scaling of the
// pieces. The share must then count as 1, so the piece keeps 3.22 instead of becoming infinite or
// not a number.
TEST(Hazards, ALaserWithAZeroCachedLengthKeepsFiniteScales) {
    HazardWorld w;
    game::Laser* laser = MakeLaser(w, {0, 5}, 0);
    w.h.StepPhysics(1);
    EXPECT_TRUE(std::isfinite(laser->_xEffectTransforms[0]->LocalScale().x));
    EXPECT_FLOAT_EQ(laser->_xEffectTransforms[0]->LocalScale().x, 3.22f);
}

// Follows one cycle from the enabling: up at 2 s, sinking from 5 s, hidden at 6.5 s. The checks at
// 1.95, 2.05, 4.95, 6.45 and 6.65 s sit close to both sides of these times.
TEST(Hazards, RootsRiseStandAndSinkOncePerEnabling) {
    HazardWorld w;
    w.h.SetFrameDelta(0.05f);
    GameObject* root = w.h.Create("Root");
    GameObject* look = w.h.Create("Root look");
    look->GetTransform()->SetParent(root->GetTransform(), false);
    auto* animator = look->AddComponent<engine::Animator>();
    root->SetActive(false);
    GameObject* go = w.h.Create("Roots");
    go->SetActive(false);
    auto* roots = go->AddComponent<game::RootsNature>();
    roots->roots = {root};
    go->SetActive(true);
    w.h.StepSeconds(1.95f);
    EXPECT_FALSE(root->ActiveSelf());
    w.h.StepSeconds(0.1f);
    EXPECT_TRUE(root->ActiveSelf()) << "up 2 s after the enabling";
    w.h.StepSeconds(2.9f);
    EXPECT_TRUE(root->ActiveSelf());
    (void)animator;
    w.h.StepSeconds(1.5f);
    EXPECT_TRUE(root->ActiveSelf()) << "sinking";
    w.h.StepSeconds(0.2f);
    EXPECT_FALSE(root->ActiveSelf()) << "gone 1.5 s after it began to sink";
    w.h.StepSeconds(5);
    EXPECT_FALSE(root->ActiveSelf()) << "once per enabling";

    // Enabled and switched off before the roots come up: shown and never hidden.
    go->SetActive(false);
    go->SetActive(true);
    w.h.StepSeconds(1);
    go->SetActive(false);
    // Eight more seconds reach past the 6.5 s of a whole cycle, so a hiding that was still due
    // would have happened by now.
    w.h.StepSeconds(8);
    EXPECT_TRUE(root->ActiveSelf());
}

TEST(Hazards, TheWheelSpinsAtItsSpeed) {
    HazardWorld w;
    w.h.SetFrameDelta(0.05f);
    GameObject* go = w.h.Create("Wheel");
    go->AddComponent<game::DeathWheel>()->RotationSpeed = 90;
    // Ten frames of 0.05 s are half a second, so 90 degrees a second give 45.
    w.h.Step(10);
    EXPECT_NEAR(go->GetTransform()->EulerAngles().z, 45, 1e-2f);
}

TEST(Hazards, TimersThatCannotRunAreLoggedOnceAndTheHazardStandsStill) {
    HazardWorld w;
    GameObject* root = w.h.Create("Root");
    root->SetActive(false);
    GameObject* go = w.h.Create("Roots");
    go->SetActive(false);
    auto* roots = go->AddComponent<game::RootsNature>();
    // A negative delay cannot run, so the roots must stay hidden.
    roots->rootEnable = -1;
    roots->roots = {root};
    go->SetActive(true);
    // The second enabling meets the same timing again and must not log it again.
    go->SetActive(false);
    go->SetActive(true);
    // Longer than the usual 2 s before the roots come up.
    w.h.StepSeconds(3);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_EQ(
        w.h.Log().Count(
            "RootsNature: Roots has a negative or invalid timing; its roots stay as they are"),
        1);
}

}  // namespace
