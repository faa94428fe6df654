#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/enemies/dark_wood/dark_wood_enemy.hpp"
#include "game/enemies/dark_wood/dark_wood_states.hpp"
#include "game/enemies/npc_damage_part.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::Animation;
using enemy_test::EnemyWorld;
using enemy_test::State;
using engine::Vector2;
using engine::Vector3;
using game::DarkWoodEnemy;
using game::StateID;

DarkWoodEnemy* Dark(EnemyWorld& w, Vector3 feet) {
    return w.Spawn<DarkWoodEnemy>("DarkWoodEnemy", feet);
}

engine::Collider2D* Claws(DarkWoodEnemy* npc) {
    return npc->DamageParts[0]->GetComponent<engine::Collider2D>();
}

// Rows of a 60 x 16 room (floor top at y = 2) with cells [x0, x1) x [y0, y1) filled.
struct Cells {
    int x0, x1, y0, y1;
};
std::vector<std::string> RoomWith(std::initializer_list<Cells> blocks) {
    std::vector<std::string> rows = enemy_test::Room(60, 16);
    for (const Cells& b : blocks) {
        for (int x = b.x0; x < b.x1; ++x)
            for (int y = b.y0; y < b.y1; ++y) rows[rows.size() - 1 - y][x] = '#';
    }
    return rows;
}

std::vector<Vector2> Points(DarkWoodEnemy* npc) {
    std::vector<Vector2> out(npc->PossibleTeleportationPoints.begin(),
                             npc->PossibleTeleportationPoints.end());
    std::sort(out.begin(), out.end(),
              [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return out;
}

// The search for teleport points with the hero standing at x 30 on the floor: free standing
// ground half a cell above the ground in two columns 5 to either side. A collider on a spot
// takes it out; a raised block gives its top; under a ceiling three cells thick the columns
// start at its underside, so a ledge between the ceiling and the hero's height + 5 is missed,
// while a thin ceiling does not hide it.
TEST(DarkWoodEnemy, LooksForFreeGroundFiveUnitsBesideTheHero) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool blocker;
        std::vector<Vector2> points;
    };
    const std::vector<Case> cases = {
        {"open floor", RoomWith({}), false, {{25, 2.5f}, {35, 2.5f}}},
        {"a block on the right, a box on the left", RoomWith({{34, 36, 2, 5}}), true, {{35, 5.5f}}},
        {"a thick ceiling",
         RoomWith({{27, 33, 6, 9}, {34, 37, 6, 7}}),
         false,
         {{25, 2.5f}, {35, 2.5f}}},
        {"a thin ceiling",
         RoomWith({{27, 33, 6, 7}, {34, 37, 6, 7}}),
         false,
         {{25, 2.5f}, {35, 2.5f}, {35, 7.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyWorld w(c.rows);
        w.PutHero({30, 2, 0});
        if (c.blocker) {
            engine::GameObject* box = w.h.Create("Crate");
            box->GetTransform()->SetPosition({25, 2.5f, 0});
            box->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.5f});
        }
        w.h.Step(3);
        auto* npc = Dark(w, {15, 2, 0});
        npc->FindPointsForTeleportation(0);
        const std::vector<Vector2> found = Points(npc);
        ASSERT_EQ(found.size(), c.points.size()) << ::testing::PrintToString(found.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].x, c.points[i].x, 0.01f);
            EXPECT_NEAR(found[i].y, c.points[i].y, 0.01f);
        }
    }
}

// A hero closer than 3 units makes it teleport: effects at both ends, the trace shown, the
// "Teleport" sound; 0.5 s later it stands on the ground of the chosen point, its body on, and
// stays in the sighted state. In the ring from 3 to 5 it strikes instead, when the hero is
// within 1.5 above its height; the claws hurt between the attack's two events.
TEST(DarkWoodEnemy, StrikesFromTheRingAndTeleportsAwayFromACloseHero) {
    EnemyWorld w(RoomWith({{35, 38, 2, 5}}));
    w.PutHero({26, 2, 0});
    w.h.Step(3);
    auto* npc = Dark(w, {30, 2, 0});
    w.Wake(npc);
    EXPECT_EQ(Animation(*npc), "Idle") << "waking enters idle";
    w.h.Step(2);
    ASSERT_EQ(State(*npc), StateID::ChasingPlayer);
    EXPECT_EQ(Animation(*npc), "7.Attack");
    EXPECT_EQ(w.Count("Attack_"), 1);
    EXPECT_FALSE(npc->CanAttack);
    ASSERT_TRUE(w.StepUntil([&] { return Claws(npc)->Enabled(); }, 40));
    ASSERT_TRUE(w.StepUntil([&] { return !Claws(npc)->Enabled(); }, 40));
    ASSERT_TRUE(w.StepUntil([&] { return npc->CanAttack; }, 40));
    EXPECT_EQ(npc->GetTransform()->Position().x, 30) << "it stands its ground";

    w.PutHero({31.5f, 2, 0});
    w.h.Step(2);
    EXPECT_TRUE(npc->Teleporting);
    EXPECT_EQ(w.Count("Teleport"), 1);
    EXPECT_EQ(Animation(*npc), "Idle");
    EXPECT_EQ(w.Live("Teleport effect(Clone)"), 2);
    const Vector2 target = npc->TeleportPoint;
    // 5 beside the hero, on the floor to the left or on the block's top to the right.
    const bool left = std::abs(target.x - 26.5f) < 0.01f && std::abs(target.y - 2) < 0.01f;
    const bool right = std::abs(target.x - 36.5f) < 0.01f && std::abs(target.y - 5) < 0.01f;
    EXPECT_TRUE(left || right) << target.x << ", " << target.y;
    EXPECT_EQ(npc->GetTransform()->Position().x, 30) << "it moves only at the arrival";
    ASSERT_TRUE(w.StepUntil([&] { return !npc->Teleporting; }, 40));
    EXPECT_NEAR(npc->GetTransform()->Position().x, target.x, 0.01f);
    EXPECT_NEAR(npc->GetTransform()->Position().y, target.y, 0.01f);
    EXPECT_TRUE(npc->AnimatingTeleport);
    EXPECT_TRUE(npc->Collider->Enabled());
    w.h.Step(30);
    EXPECT_EQ(State(*npc), StateID::ChasingPlayer) << "after a teleport it keeps to the hero";
}

// Over a bottomless gap no point is found: the frame completes, nothing starts and the enemy
// stays where it is, trying again on later frames.
TEST(DarkWoodEnemy, DoesNotTeleportWhenNoGroundIsFree) {
    // Two pillars of one cell, their tops at y 8: the floor lies more than 5 below the hero.
    EnemyWorld w(RoomWith({{27, 28, 2, 8}, {29, 30, 2, 8}}));
    w.PutHero({29.5f, 8, 0});
    w.h.Step(3);
    auto* npc = Dark(w, {27.5f, 8, 0});
    w.Wake(npc);
    w.h.Step(10);
    EXPECT_EQ(State(*npc), StateID::ChasingPlayer);
    EXPECT_FALSE(npc->Teleporting);
    EXPECT_EQ(w.Count("Teleport"), 0);
    EXPECT_EQ(w.Live("Teleport effect(Clone)"), 0);
    EXPECT_NEAR(npc->GetTransform()->Position().x, 27.5f, 0.01f);
}

// Hits: at most one every 0.3 s; a survived hit plays "8.Damage" and on the next frame teleports
// (without the "Teleport" sound) back in the sighted state; a hit while on the way counts without
// a change of state. The killing hit: "Death", "9.Death", three souls, no fade, removed 1.5 s
// later.
TEST(DarkWoodEnemy, TeleportsAfterEveryHitItSurvivesAndDiesWithoutAFade) {
    // The hero up on a platform in the ring: seen, but too high to be struck.
    EnemyWorld w(RoomWith({{26, 30, 4, 5}}));
    w.PutHero({28, 5, 0});
    w.h.Step(3);
    auto* npc = Dark(w, {30, 2, 0});
    w.Wake(npc);
    w.h.Step(3);
    ASSERT_EQ(State(*npc), StateID::ChasingPlayer);
    EXPECT_EQ(Animation(*npc), "Idle") << "it waits in the ring";
    w.h.StepSeconds(3);
    EXPECT_FALSE(npc->Teleporting) << "however long it waits there";
    EXPECT_EQ(npc->GetTransform()->Position().x, 30);

    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(State(*npc), StateID::Dmg);
    EXPECT_EQ(Animation(*npc), "8.Damage");
    EXPECT_EQ(w.Count("Damage_"), 1);
    w.h.Step();
    EXPECT_EQ(State(*npc), StateID::ChasingPlayer);
    EXPECT_TRUE(npc->Teleporting);
    EXPECT_EQ(Animation(*npc), "Idle");
    EXPECT_TRUE(npc->TraceParticles->ActiveSelf());
    EXPECT_EQ(w.Count("Teleport"), 0);
    EXPECT_EQ(npc->HitPoints(), 2);

    w.h.StepSeconds(0.15f);
    npc->ApplyDamageWithDelay(2, 0);  // within 0.3 s: ignored
    EXPECT_EQ(npc->LastDmg, 1);
    w.h.StepSeconds(0.15f);
    ASSERT_TRUE(npc->Teleporting);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(npc->HitPoints(), 1);
    EXPECT_EQ(State(*npc), StateID::ChasingPlayer);
    EXPECT_EQ(Animation(*npc), "8.Damage");
    ASSERT_TRUE(w.StepUntil([&] { return !npc->Teleporting; }, 30));

    w.h.StepSeconds(0.5f);
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(npc);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_FALSE(npc->IS_ALIVE);
    EXPECT_EQ(Animation(*npc), "9.Death");
    EXPECT_EQ(w.Count("Death"), 1);
    EXPECT_EQ(w.Souls(), 3);
    EXPECT_FALSE(npc->Collider->Enabled());
    EXPECT_FALSE(Claws(npc)->Enabled());
    EXPECT_EQ(npc->ShieldObject.Get(), nullptr);
    w.h.StepSeconds(1.4f);
    ASSERT_NE(handle.Get(), nullptr);
    w.h.StepSeconds(0.2f);
    EXPECT_EQ(handle.Get(), nullptr);
}

// The patrol: "1.Start", then "3.Walk", "4.Stop" within 2 units of the point, "1.Start" again
// at the arrival; after its drawn number of stops it idles.
TEST(DarkWoodEnemy, PatrolsWithStartWalkAndStopAndIdlesAfterItsCycles) {
    EnemyWorld w(enemy_test::Room(20, 12));
    w.PutHero({50, 2, 0});  // off the map: never seen
    w.h.Step(2);
    auto* npc = Dark(w, {10, 2, 0});
    w.Wake(npc);
    EXPECT_NEAR(npc->path[0].x, 2, 0.01f) << "half a cell plus half its scale from the wall";
    EXPECT_NEAR(npc->path[1].x, 18, 0.01f);
    static_cast<game::WalkerIdleState*>(npc->fsm->CurrentState())->nextIdle = 0;
    w.h.Step(2);
    ASSERT_EQ(State(*npc), StateID::FollowingPath);
    EXPECT_EQ(Animation(*npc), "1.Start");
    auto* patrol = static_cast<game::DarkWoodEnemyPatrolState*>(npc->fsm->CurrentState());
    patrol->_cyclesToIdle = 2;
    std::vector<std::string> seen{"1.Start"};
    for (int i = 0; i < 1200 && State(*npc) == StateID::FollowingPath; ++i) {
        w.h.Step();
        if (seen.back() != Animation(*npc)) seen.push_back(Animation(*npc));
    }
    EXPECT_EQ(State(*npc), StateID::Idle);
    EXPECT_EQ(seen, (std::vector<std::string>{"1.Start", "3.Walk", "4.Stop", "1.Start", "3.Walk",
                                              "4.Stop", "Idle"}));
}

// A snapshot taken while it is on the way, restored after the arrival: the teleport is not kept
// (its flags are clear), a new machine starts in idle, and it teleports again when the hero comes
// close.
TEST(DarkWoodEnemy, ARestoreTakenMidTeleportClearsIt) {
    EnemyWorld w;
    w.PutHero({31.5f, 2, 0});
    w.h.Step(3);
    auto* npc = Dark(w, {30, 2, 0});
    auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
    w.Wake(npc);
    w.h.Step(2);
    ASSERT_TRUE(npc->Teleporting);
    menu->SaveGame(false);
    ASSERT_TRUE(w.StepUntil([&] { return npc->AnimatingTeleport; }, 40));
    w.h.Step(10);

    menu->LoadGame(false);
    w.h.Step();
    EXPECT_FALSE(npc->Teleporting);
    EXPECT_FALSE(npc->AnimatingTeleport);
    EXPECT_TRUE(npc->CanAttack);
    EXPECT_TRUE(npc->IsActive);
    const Vector3 at = npc->GetTransform()->Position();
    w.PutHero({at.x + 2, 2, 0});
    ASSERT_TRUE(w.StepUntil([&] { return npc->Teleporting; }, 10));
    ASSERT_TRUE(w.StepUntil([&] { return npc->AnimatingTeleport; }, 40));
    EXPECT_NE(npc->GetTransform()->Position().x, at.x);
}

}  // namespace
