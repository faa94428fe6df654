#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/enemies/npc_shell_holder.hpp"
#include "game/enemies/static_plant/static_plant.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::Animation;
using enemy_test::EnemyWorld;
using enemy_test::State;
using game::StateID;
using game::StaticPlant;

std::vector<engine::GameObject*> Shells() {
    std::vector<engine::GameObject*> out;
    for (game::NPCShellHolder* s : engine::FindObjectsOfType<game::NPCShellHolder>()) {
        if (s->Name() == "Shell(Clone)") out.push_back(s->GetGameObject());
    }
    return out;
}

struct PlantWorld : EnemyWorld {
    StaticPlant* plant = nullptr;
    PlantWorld() {
        h.SetFrameDelta(0.02f);  // one physics step a frame
        PutHero({5, 2, 0});
        plant = Spawn<StaticPlant>("StaticPlant", {30, 2, 0});
    }
};

// Once seen it idles 1.5 s of physics time, then attacks at double speed: "Shoot left" launches a
// shell linked to the plant, "Shoot right" one without the link, both pushed the way it faces.
// The next attack comes 1.5 s after the attack has ended.
TEST(StaticPlant, SpitsTwoShellsEveryAttackAfterItsIdleTime) {
    PlantWorld w;
    StaticPlant* plant = w.plant;
    w.h.StepPhysics(10);
    EXPECT_EQ(State(*plant), StateID::NullStateID);
    w.Wake(plant);
    EXPECT_TRUE(plant->CanShoot);
    int steps = 0;
    ASSERT_TRUE(w.StepUntil([&] { return Animation(*plant) == "4.Attack" || ++steps > 200; }));
    EXPECT_EQ(steps, 76) << "strictly more than 1.5 s of steps";
    EXPECT_EQ(w.Count("Attack_|range|1|3"), 0) << "the sound request keeps its range";
    EXPECT_EQ(w.Count("Attack_"), 1);
    EXPECT_EQ(plant->AnimationSystem->State()->TimeScale(), 2);
    EXPECT_FALSE(plant->CanShoot);

    ASSERT_TRUE(w.StepUntil([&] { return Shells().size() == 2; }, 60));
    const std::vector<engine::GameObject*> shells = Shells();
    EXPECT_EQ(shells[0]->GetComponent<game::NPCShellHolder>()->AttachedToNpc.Get(), plant);
    EXPECT_EQ(shells[1]->GetComponent<game::NPCShellHolder>()->AttachedToNpc.Get(), nullptr);
    w.h.StepPhysics(1);
    for (engine::GameObject* shell : shells) {
        EXPECT_LT(shell->GetComponent<engine::Rigidbody2D>()->Velocity().x, -5)
            << "facing left, both fly left";
        EXPECT_LT(shell->GetTransform()->Position().x, 30);
    }

    ASSERT_TRUE(w.StepUntil([&] { return plant->CanShoot; }, 60));
    EXPECT_EQ(plant->AnimationSystem->State()->TimeScale(), 1);
    steps = 0;
    ASSERT_TRUE(w.StepUntil([&] { return w.Count("Attack_") == 2 || ++steps > 200; }));
    EXPECT_NEAR(steps, 76, 1);
}

// A hit plays "5.Damag" and returns to the fight, holding its pose until the next attack;
// hits within 0.45 s of an accepted one are dropped; the killing hit drops 3 souls and the plant
// fades out over 2.5 s.
TEST(StaticPlant, TakesHitsWithACooldownAndDiesWithItsSouls) {
    PlantWorld w;
    StaticPlant* plant = w.plant;
    w.Wake(plant);
    w.h.StepPhysics(10);
    EXPECT_EQ(Animation(*plant), "3.Idle");
    plant->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(State(*plant), StateID::Dmg);
    EXPECT_EQ(Animation(*plant), "5.Damag");
    EXPECT_EQ(plant->HitPoints(), 2);
    w.h.StepSeconds(0.3f);
    plant->ApplyDamageWithDelay(1, 0);  // 0.3 s later: dropped
    ASSERT_TRUE(w.StepUntil([&] { return State(*plant) == StateID::ChasingPlayer; }, 60));
    EXPECT_EQ(plant->HitPoints(), 2);
    EXPECT_EQ(Animation(*plant), "5.Damag") << "idle is not replayed";

    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(plant);
    w.h.StepSeconds(0.1f);  // past the cooldown
    plant->SetHitPoints(1);
    plant->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(Animation(*plant), "6.Death");
    EXPECT_EQ(w.Count("Death"), 1);
    EXPECT_EQ(w.Souls(), 3);
    w.h.StepSeconds(1.4f);
    EXPECT_EQ(plant->AnimationSystem->GetComponent<engine::MeshRenderer>()
                  ->GetMaterial()
                  ->GetColor("_Color")
                  .a,
              1)
        << "opaque until its last second";
    w.h.StepSeconds(1.2f);
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST(StaticPlant, AShotWithoutItsOffsetIsSkippedAndLogged) {
    PlantWorld w;
    w.plant->ShootOffsetVectors = engine::Array<engine::Vector3>(1);
    EXPECT_NE(w.plant->Shoot(0, true), nullptr);
    EXPECT_EQ(w.plant->Shoot(1, false), nullptr);
    EXPECT_EQ(w.h.Log().Lines().back(),
              "StaticPlant(Clone): ShootOffsetVectors has no element 1; that shot is skipped");
}

}  // namespace
