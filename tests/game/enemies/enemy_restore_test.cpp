#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "game/enemies/village_small/village_small_npc.hpp"
#include "game/foundation/optimization_manager.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::EnemyWorld;
using enemy_test::State;
using game::StateID;
using game::Village_Small_NPC;

std::vector<Village_Small_NPC*> Living() {
    return engine::FindObjectsOfType<Village_Small_NPC>();
}

void Kill(EnemyWorld& w, Village_Small_NPC* npc) {
    npc->SetHitPoints(1);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
}

// A checkpoint restore: an enemy killed after the snapshot comes back from its template with its
// saved fields and sleeps until it is seen again; a living one gets its saved hit points back,
// keeps being awake (IsActive is never saved) and starts a new machine in idle; one that was dead
// at the snapshot stays dead.
TEST(EnemyRestore, BringsBackWhatTheSnapshotHeldAndNothingElse) {
    EnemyWorld w;
    w.PutHero({5, 2, 0});
    auto* killedLater = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {20, 2, 0});
    auto* hurtLater = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {30, 2, 0});
    auto* deadBefore = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {40, 2, 0});
    for (Village_Small_NPC* npc : {killedLater, hurtLater, deadBefore}) {
        npc->CanPatrol = false;
        w.Wake(npc);
    }
    killedLater->SetHitPoints(3);
    Kill(w, deadBefore);
    w.h.StepSeconds(2);  // faded and removed
    ASSERT_EQ(Living().size(), 2u);

    auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
    w.h.StepPhysics(2);  // the level's first snapshot
    Kill(w, killedLater);
    killedLater->SetHitPoints(0);
    w.h.StepSeconds(2);
    hurtLater->SetHitPoints(1);
    ASSERT_EQ(Living().size(), 1u);
    const game::FSMState* oldMachine = hurtLater->fsm->CurrentState();

    menu->LoadGame(false);
    w.h.Step();
    const std::vector<Village_Small_NPC*> living = Living();
    ASSERT_EQ(living.size(), 2u);
    Village_Small_NPC* back = living[0] == hurtLater ? living[1] : living[0];
    EXPECT_EQ(back->HitPoints(), 3) << "its saved hit points";
    EXPECT_NEAR(back->GetTransform()->Position().x, 20, 0.5f);
    EXPECT_FALSE(back->IsActive) << "asleep until seen";
    ASSERT_NE(back->fsm, nullptr);
    w.h.StepPhysics(3);
    EXPECT_EQ(State(*back), StateID::Idle) << "it does not run while asleep";
    EXPECT_EQ(hurtLater->HitPoints(), 2);
    EXPECT_TRUE(hurtLater->IsActive);
    EXPECT_NE(hurtLater->fsm->CurrentState(), oldMachine);
}

// A corpse still fading at the snapshot is removed by the restore.
TEST(EnemyRestore, RemovesAnEnemyThatWasDeadAtTheSnapshot) {
    EnemyWorld w;
    auto* npc = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {30, 2, 0});
    w.Wake(npc);
    Kill(w, npc);
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(npc);
    auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
    w.h.StepPhysics(2);
    menu->LoadGame(false);
    w.h.Step();
    EXPECT_EQ(handle.Get(), nullptr);
}

// The distance activation switches the enemies off from 20 units and on again nearer; one that
// comes back on carries on with its machine.
TEST(EnemyDistanceActivation, SwitchesEnemiesAtTwentyUnits) {
    EnemyWorld w;
    w.PutHero({5, 2, 0});
    auto* npc = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {24.99f, 2, 0});
    npc->CanPatrol = false;  // it stays where it is
    w.Wake(npc);
    w.h.Create("Optimizer")->AddComponent<game::OptimizationManager>();
    w.h.StepPhysics(2);
    EXPECT_TRUE(npc->GetGameObject()->ActiveSelf());
    w.PutHero({npc->GetTransform()->Position().x - 20, 2, 0});
    w.h.StepPhysics(1);
    EXPECT_FALSE(npc->GetGameObject()->ActiveSelf());
    const StateID asleep = State(*npc);
    w.PutHero({npc->GetTransform()->Position().x - 19.9f, 2, 0});
    w.h.StepPhysics(1);
    EXPECT_TRUE(npc->GetGameObject()->ActiveSelf());
    EXPECT_EQ(State(*npc), asleep);
    EXPECT_TRUE(npc->IsActive);
}

}  // namespace
