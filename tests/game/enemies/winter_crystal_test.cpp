#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/enemies/winter_crystal/winter_crystal.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"
#include "tests/game/enemies/enemy_queries.hpp"

namespace {

using enemy_test::Animation;
using enemy_test::EnemyWorld;
using enemy_test::Requests;
using enemy_test::State;
using engine::Vector3;
using game::StateID;
using game::WinterCrystal;
using game::WinterCrystalLaser;

std::vector<WinterCrystal*> Crystals() {
    return engine::FindObjectsOfType<WinterCrystal>();
}

// A crystal rooted with its foot at (x, 2), mirrored unless `unmirrored`; one physics step a
// frame. Its beam starts half a unit in front of it, 1.2 above its foot.
struct CrystalWorld : EnemyWorld {
    WinterCrystal* crystal = nullptr;
    explicit CrystalWorld(float x = 30.5f,
                          const std::vector<std::string>& rows = enemy_test::FlatRoom(),
                          bool unmirrored = false)
        : EnemyWorld(rows) {
        h.SetFrameDelta(0.02f);
        PutHero({5, 2, 0});
        crystal = Spawn<WinterCrystal>("WinterCrystal", {x, 2, 0}, !unmirrored);
        crystal->GetTransform()->SetPosition({x, 2, 0});
        h.Step();
    }
    engine::GameObject* Beam() const { return crystal->LaserEffectObject.Get(); }
    WinterCrystalLaser* Laser() const { return Beam()->GetComponent<WinterCrystalLaser>(); }
    bool Shooting() const { return Beam()->ActiveSelf(); }
};

// Once woken it idles and every PauseBetweenShots of idling (physics time) fires: "attack"
// shows the beam from "laser_on" to "laser_off"; the wait starts again when "attack" ends.
TEST(WinterCrystal, FiresAfterEachPauseBetweenShots) {
    CrystalWorld w;
    WinterCrystal* crystal = w.crystal;
    w.h.StepPhysics(10);
    EXPECT_EQ(State(*crystal), StateID::NullStateID) << "asleep until seen";
    w.Wake(crystal);
    EXPECT_TRUE(crystal->CanShoot);
    w.h.StepPhysics(1);
    EXPECT_EQ(Animation(*crystal), "idle");
    int steps = 1;
    ASSERT_TRUE(w.StepUntil([&] { return Animation(*crystal) == "attack" || ++steps > 200; }));
    EXPECT_NEAR(steps, 101, 1) << "just over 2 s of steps";
    EXPECT_EQ(w.Count("Attack|plain"), 1);
    EXPECT_FALSE(crystal->CanShoot);
    EXPECT_FALSE(w.Shooting());
    ASSERT_TRUE(w.StepUntil([&] { return w.Shooting(); }, 40));
    ASSERT_TRUE(w.StepUntil([&] { return !w.Shooting(); }, 60));
    EXPECT_FALSE(crystal->CanShoot) << "until the attack ends";
    ASSERT_TRUE(w.StepUntil([&] { return crystal->CanShoot; }, 30));
    steps = 0;
    ASSERT_TRUE(w.StepUntil([&] { return w.Count("Attack") == 2 || ++steps > 200; }));
    EXPECT_NEAR(steps, 101, 1);
}

// The beam's length comes from its ray on "Map": stopped 3 units ahead it is drawn 3 long
// (y scale 0.75), its hazard collider is 3 long with its centre 1.5 ahead, the impact effect
// sits on the wall and the effect pieces take 3.22 x 3/8; free it keeps its full 8 units. A
// mirrored crystal fires the other way, its beam moved by 1 along its own x.
TEST(WinterCrystal, TheBeamStopsAtTheFirstWallOnItsRay) {
    struct Case {
        bool mirrored;
        int wallColumn;  // -1: none
        float impactX;
    };
    for (const Case& c : {Case{true, 26, 27}, Case{false, 33, 33}, Case{true, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.mirrored << " " << c.wallColumn);
        std::vector<std::string> rows = enemy_test::FlatRoom();
        if (c.wallColumn >= 0) {
            for (std::size_t y = 0; y < rows.size(); ++y) rows[y][c.wallColumn] = '#';
        }
        CrystalWorld w(30.5f, rows, !c.mirrored);
        EXPECT_NEAR(w.Beam()->GetTransform()->LocalPosition().x, c.mirrored ? 0.5f : -0.5f, 1e-5f);
        w.Wake(w.crystal);
        ASSERT_TRUE(w.StepUntil([&] { return w.Shooting(); }, 200));
        w.h.StepPhysics(1);
        WinterCrystalLaser* laser = w.Laser();
        EXPECT_NEAR(laser->GetTransform()->Position().x, 30, 1e-4f);
        auto* box = laser->BoxCollider2D.Get();
        engine::Transform* length = laser->LengthTransform.Get();
        engine::Transform* glow = laser->_xEffectTransforms[0].Get();
        if (c.wallColumn < 0) {
            EXPECT_EQ(laser->Effect(), nullptr);
            EXPECT_NEAR(length->LocalScale().y, 2, 1e-5f);
            EXPECT_NEAR(box->Size().x, 8, 1e-5f);
            EXPECT_NEAR(glow->LocalScale().x, 3.22f, 1e-5f);
            continue;
        }
        ASSERT_NE(laser->Effect(), nullptr);
        EXPECT_NEAR(laser->Effect()->Position().x, c.impactX, 1e-4f);
        EXPECT_NEAR(laser->Effect()->Position().y, 3.2f, 1e-4f);
        EXPECT_NEAR(length->LocalScale().y, 0.75f, 1e-5f);
        EXPECT_NEAR(box->Size().x, 3, 1e-4f);
        EXPECT_NEAR(box->Offset().x, 1.5f, 1e-4f);
        EXPECT_NEAR(glow->LocalScale().x, 3.22f * 3 / 8, 1e-4f);
        // Hidden, the beam takes its impact effect with it.
        engine::Handle<engine::Transform> effect = laser->Effect();
        ASSERT_TRUE(w.StepUntil([&] { return !w.Shooting(); }, 60));
        w.h.Step();
        EXPECT_EQ(effect.Get(), nullptr);
    }
}

// Hits: no flash, "hit", and back to the fight once "hit" has ended, whose wait restarts from
// 0; a hit 0.3 s after the last accepted one is ignored; a hit during "attack" hides the beam.
TEST(WinterCrystal, HitsRestartTheWaitAndInterruptTheShot) {
    CrystalWorld w;
    WinterCrystal* crystal = w.crystal;
    w.Wake(crystal);
    w.h.StepPhysics(50);
    const int hp = crystal->HitPoints();
    auto material = crystal->AnimationSystem->GetComponent<engine::MeshRenderer>()->GetMaterial();
    const engine::Color black = material->GetColor("_Black");
    crystal->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(State(*crystal), StateID::Dmg);
    EXPECT_EQ(Animation(*crystal), "hit");
    EXPECT_EQ(crystal->HitPoints(), hp - 1);
    EXPECT_EQ(Requests(w, "Damage_|range|1|2"), 1);
    EXPECT_EQ(material->GetColor("_Black").r, black.r) << "no flash";
    w.h.StepSeconds(0.3f);
    crystal->ApplyDamageWithDelay(1, 0);
    ASSERT_TRUE(w.StepUntil([&] { return State(*crystal) == StateID::ChasingPlayer; }, 30));
    EXPECT_EQ(crystal->HitPoints(), hp - 1) << "the second hit came too soon";
    int steps = 0;
    ASSERT_TRUE(w.StepUntil([&] { return Animation(*crystal) == "attack" || ++steps > 200; }));
    EXPECT_NEAR(steps, 100, 2) << "a full wait after the hit";

    ASSERT_TRUE(w.StepUntil([&] { return w.Shooting(); }, 40));
    crystal->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(crystal->HitPoints(), hp - 2);
    EXPECT_FALSE(w.Shooting());
    EXPECT_TRUE(crystal->CanShoot);
}

// Death: 3 souls (kind Small), "Death", the shards fall at "death_fall", and once "death" has
// ended the crystal fades out over 1 s and is removed.
TEST(WinterCrystal, DiesFallsApartAndFades) {
    CrystalWorld w;
    WinterCrystal* crystal = w.crystal;
    w.Wake(crystal);
    w.h.StepPhysics(5);
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(crystal);
    crystal->SetHitPoints(1);
    crystal->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(Animation(*crystal), "death");
    EXPECT_EQ(w.Souls(), 3);
    EXPECT_EQ(w.Count("Death|plain"), 1);
    EXPECT_FALSE(crystal->PartsToMove[0]->Simulated());
    ASSERT_TRUE(w.StepUntil([&] { return crystal->PartsToMove[0]->Simulated(); }, 20));
    EXPECT_EQ(crystal->PartsToMove[0]->GravityScale(), 2);
    w.h.StepSeconds(1.2f);
    ASSERT_NE(handle.Get(), nullptr) << "0.8 s of death, then 1 s of fade";
    w.h.StepSeconds(0.7f);
    EXPECT_EQ(handle.Get(), nullptr);
}

// A restore taken in the middle of a shot: the crystal fights on, fires again and takes hits.
// One restored while it was dying (its removal came after the snapshot) is removed again at
// once and never fires.
TEST(WinterCrystal, RestoresMidShotAndRemovesOneThatWasDying) {
    {
        CrystalWorld w;
        WinterCrystal* crystal = w.crystal;
        auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
        w.Wake(crystal);
        ASSERT_TRUE(w.StepUntil([&] { return w.Shooting(); }, 200));
        menu->SaveGame(false);
        w.h.StepPhysics(60);
        menu->LoadGame(false);
        w.h.Step();
        ASSERT_EQ(Crystals().size(), 1u);
        EXPECT_EQ(State(*crystal), StateID::ChasingPlayer);
        const int shots = w.Count("Attack");
        ASSERT_TRUE(w.StepUntil([&] { return w.Count("Attack") > shots; }, 250));
        w.h.StepSeconds(0.5f);
        const int hp = crystal->HitPoints();
        crystal->ApplyDamageWithDelay(1, 0);
        w.h.Step();
        EXPECT_EQ(crystal->HitPoints(), hp - 1);
    }
    {
        CrystalWorld w;
        WinterCrystal* crystal = w.crystal;
        auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
        w.Wake(crystal);
        w.h.StepPhysics(2);
        crystal->SetHitPoints(1);
        crystal->ApplyDamageWithDelay(1, 0);
        w.h.Step();
        menu->SaveGame(false);
        w.h.StepSeconds(2.5f);
        ASSERT_TRUE(Crystals().empty());
        menu->LoadGame(false);
        w.h.Step(2);
        EXPECT_TRUE(Crystals().empty());
    }
}

}  // namespace
