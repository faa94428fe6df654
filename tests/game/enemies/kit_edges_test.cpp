#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/enemies/activation_helper.hpp"
#include "game/enemies/npc_shell_holder.hpp"
#include "game/enemies/village_small/village_small_fork.hpp"
#include "game/enemies/village_small/village_small_npc.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::EnemyWorld;
using enemy_test::State;
using game::StateID;
using game::Village_Small_NPC;

// The patrol path between the edges of the platform: walls, a ledge nearer than the wall, and a
// side with neither within reach, which ends at the last probe (49 cells out).
TEST(WalkerPath, EndsAtWallsLedgesOrTheLastProbe) {
    std::vector<std::string> rows;
    const std::string air(120, '.');
    for (int i = 0; i < 10; ++i) rows.push_back(air);
    std::string floor = air;
    for (int x = 0; x < 120; ++x) floor[x] = (x >= 10 && x < 100) ? '#' : '.';
    rows.push_back(floor);
    rows.push_back(floor);
    rows[8][20] = rows[9][20] = '#';  // a block on the floor at x 20..21, 2 high
    EnemyWorld w(rows);
    w.PutHero({11, 2, 0});
    // Between the block (right face at 21) and the floor's right end (ledge at 100).
    auto* a = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {60.5f, 2, 0});
    a->BuildPath();
    EXPECT_NEAR(a->path[0].x, 22, 0.01f);
    EXPECT_NEAR(a->path[1].x, 99.5f, 0.01f);  // the first probe off the floor is at 100.5
    EXPECT_NEAR(a->path[1].y, 3, 0.01f);
    // On its right no ledge within 50 probes and no wall.
    auto* b = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {40.5f, 2, 0});
    b->BuildPath();
    EXPECT_NEAR(b->path[0].x, 22, 0.01f);
    EXPECT_NEAR(b->path[1].x, 40.5f + 49 - 1, 0.01f) << "the last probe, not world x 0";
}

TEST(WalkerPath, AScenePathIsUsedOnceAndNoMapKeepsTheEnemyStanding) {
    EnemyWorld w;
    auto* npc = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {30, 2, 0});
    npc->path = engine::Array<engine::Vector3>(3);
    npc->path[0] = {25, 2.7f, 0};
    npc->path[1] = {35, 2.7f, 0};
    npc->path[2] = {40, 2.7f, 0};
    npc->BuildPath();
    EXPECT_EQ(npc->path.Length(), 3);
    npc->BuildPath();
    EXPECT_EQ(npc->path.Length(), 2) << "a rebuild casts its own";

    // Without a tile map nor a path the patrol stands, its timers running.
    EnemyWorld bare;
    engine::Destroy(engine::GameObject::FindWithTag("Map"));
    bare.h.Step();
    auto* lost = bare.Spawn<Village_Small_NPC>("Village_Small_NPC", {30, 2, 0});
    bare.Wake(lost);
    bare.h.StepPhysics(1);
    ASSERT_EQ(State(*lost), StateID::FollowingPath);
    EXPECT_EQ(lost->path.Length(), 0);
    bare.h.StepPhysics(20);
    EXPECT_NEAR(lost->GetTransform()->Position().x, 30, 0.01f);
    EXPECT_TRUE(bare.StepUntil([&] { return State(*lost) == StateID::Idle; }, 450));
}

// A knock-back towards a ledge is refused at the ledge.
TEST(WalkerKnockBack, StopsAtTheLedge) {
    std::vector<std::string> rows = enemy_test::FlatRoom();
    rows[10][40] = rows[11][40] = '.';  // a gap at x 40..41
    EnemyWorld w(rows);
    auto* npc = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {38, 2, 0});
    w.h.StepPhysics(2);
    for (int i = 0; i < 40; ++i) npc->MoveFromPlayerRunHit({0.1f, -0.1f, 0});
    const float right = npc->Controller->GetBoxCollider()->GetBounds().Max().x;
    EXPECT_GE(right, 39.9f);
    EXPECT_LT(right, 40.1f);
    EXPECT_EQ(npc->Controller->Velocity().x, 0);
}

// Two patrolling enemies that meet turn back, each to its other patrol point.
TEST(WalkerPatrol, TurnsAtAnotherEnemy) {
    EnemyWorld w;
    w.PutHero({5, 2, 0});
    auto* a = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {30, 2, 0}, true);
    auto* b = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {36, 2, 0});
    for (Village_Small_NPC* npc : {a, b}) {
        w.Wake(npc);
        npc->currentPoint = npc == a ? 1 : 0;  // walking towards each other
    }
    w.h.StepPhysics(1);
    ASSERT_EQ(State(*a), StateID::FollowingPath);
    ASSERT_TRUE(w.StepUntil([&] { return a->currentPoint == 0; }, 100));
    EXPECT_GT(a->GetTransform()->LocalScale().x, 0) << "a now faces left";
    EXPECT_LT(b->GetTransform()->LocalScale().x, 0) << "b now faces right";
    EXPECT_EQ(b->currentPoint, 1);
    EXPECT_LT(b->GetTransform()->Position().x - a->GetTransform()->Position().x, 2);
}

// The fork hurts the hero through his body trigger while its thrower lives and flies on through
// that trigger; the fork of a dead thrower does not hurt.
TEST(VillageSmallFork, HurtsOnlyWhileItsThrowerLives) {
    for (const bool throwerDead : {false, true}) {
        SCOPED_TRACE(throwerDead);
        EnemyWorld w;
        w.PutHero({26, 2, 0});
        auto* npc = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {30, 2, 0});
        engine::GameObject* fork = npc->ThrowFork();
        ASSERT_NE(fork, nullptr);
        EXPECT_EQ(fork->GetComponent<game::NPCShellHolder>()->AttachedToNpc.Get(), npc);
        EXPECT_EQ(fork->GetTransform()->Position(), engine::Vector3(31, 3.2f, -1))
            << "behind its facing, half a unit up";
        if (throwerDead) npc->SetHitPoints(0);
        // Lay the fork on the hero's body trigger.
        fork->GetComponent<engine::Rigidbody2D>()->SetSimulated(false);
        w.h.StepSeconds(0.15f);
        fork->GetTransform()->SetPosition(w.hero->GetTransform()->Position() +
                                          engine::Vector3(0, 0.5f, 0));
        fork->GetComponent<engine::Rigidbody2D>()->SetSimulated(true);
        fork->GetComponent<engine::Rigidbody2D>()->SetGravityScale(0);
        w.h.StepPhysics(1);
        EXPECT_EQ(w.hero->CurrentStateID() == StateID::CharacterDmgd, !throwerDead);
        EXPECT_TRUE(fork->GetComponent<game::VillageSmallFork>()->Breaking())
            << "it breaks on the hero's body, not on his trigger";
    }
}

// The helper wakes its enemy the first time it is seen, once; without an enemy it does nothing.
TEST(ActivationHelper, WakesItsEnemyOnceWhenFirstSeen) {
    EnemyWorld w(enemy_test::FlatRoom(), true);
    auto* near = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {8, 2, 0});
    auto* far = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {50, 2, 0});
    w.h.Step(2);
    EXPECT_TRUE(near->IsActive);
    EXPECT_FALSE(far->IsActive);
    auto* helper = near->AnimationSystem->GetComponent<game::ActivationHelper>();
    EXPECT_TRUE(helper->Activated());
    near->IsActive = false;
    helper->OnBecameVisible();
    EXPECT_FALSE(near->IsActive) << "it sends once in its life";

    auto* orphan = far->AnimationSystem->GetComponent<game::ActivationHelper>();
    orphan->Npc = nullptr;
    orphan->OnBecameVisible();
    EXPECT_FALSE(far->IsActive);
    EXPECT_TRUE(w.h.Log().Lines().empty()) << ::testing::PrintToString(w.h.Log().Lines());
}

}  // namespace
