#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "game/enemies/winter_bear/winter_bear.hpp"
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
using game::WinterBear;

float X(WinterBear* bear) {
    return bear->GetTransform()->Position().x;
}

// A bear at x 30 on the floor, awake, that does not patrol; one physics step a frame.
struct BearWorld : EnemyWorld {
    WinterBear* bear = nullptr;
    explicit BearWorld(const std::vector<std::string>& rows = enemy_test::FlatRoom())
        : EnemyWorld(rows) {
        h.SetFrameDelta(0.02f);
        PutHero({5, 2, 0});
        bear = Spawn<WinterBear>("WinterBear", {30, 2, 0});
        bear->CanPatrol = false;
        Wake(bear);
        h.StepPhysics(2);
    }
    // The hero within AttackDistance in front of it: it charges once DelayBetweenAgro has passed
    // since the last charge.
    void StartCharge() {
        PutHero({X(bear) - 4, 2, 0});
        ASSERT_TRUE(StepUntil([&] { return Animation(*bear) == "attack"; }, 200));
    }
};

// Its charge: "attack" blocks it; from "start_shuttle" it dashes AttackDistance ahead in 0.46 s
// (past the hero, whom the dash ignores) and at "back_shuttle" back to where it started, and
// drops every hit until the animation has ended; then it waits DelayBetweenAgro in "idle", and
// hits count again.
TEST(WinterBear, ChargesAndIgnoresHitsFromTheDashToTheEndOfTheCharge) {
    BearWorld w;
    WinterBear* bear = w.bear;
    w.StartCharge();
    EXPECT_GT(engine::Time::GameTime(), bear->DelayBetweenAgro) << "the first waits too";
    EXPECT_EQ(w.Count("Attack|plain"), 1);
    EXPECT_TRUE(bear->MovementBlocked);
    const float start = X(bear);
    ASSERT_TRUE(w.StepUntil([&] { return !bear->_vulnarable; }, 40));
    EXPECT_EQ(bear->_cachedPosition.x, start);
    const int hp = bear->HitPoints();
    bear->ApplyDamageWithDelay(1, 0);
    ASSERT_TRUE(w.StepUntil([&] { return X(bear) == start - bear->AttackDistance; }, 30))
        << X(bear);
    bear->ApplyDamageWithDelay(1, 0);
    ASSERT_TRUE(w.StepUntil([&] { return X(bear) == start; }, 60)) << "back where it started";
    bear->ApplyDamageWithDelay(1, 0);
    w.h.StepPhysics(2);
    EXPECT_EQ(bear->HitPoints(), hp) << "no hit counted during the charge";
    EXPECT_EQ(State(*bear), StateID::ChasingPlayer);

    ASSERT_TRUE(w.StepUntil([&] { return !bear->MovementBlocked; }, 60));
    EXPECT_TRUE(bear->_vulnarable);
    EXPECT_NEAR(bear->LastAgroTime, engine::Time::GameTime(), 0.03f);
    w.h.StepPhysics(2);
    EXPECT_EQ(Animation(*bear), "idle") << "waiting for the next charge";
    bear->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(State(*bear), StateID::Dmg);
    EXPECT_EQ(bear->HitPoints(), hp - 1);
    EXPECT_EQ(Animation(*bear), "hit");
    EXPECT_EQ(Requests(w, "Damage_|range|1|4"), 1);

    // The next charge comes DelayBetweenAgro after the last one ended.
    const float ended = bear->LastAgroTime;
    ASSERT_TRUE(w.StepUntil([&] { return Animation(*bear) == "attack"; }, 200));
    EXPECT_NEAR(engine::Time::GameTime() - ended, bear->DelayBetweenAgro, 0.05f);
}

// Where the dash ends: half a box short of a wall, at the last cell that has ground, or
// AttackDistance ahead.
TEST(WinterBear, TheDashStopsShortOfWallsAndGaps) {
    struct Case {
        const char* what;
        int wallColumn;  // a wall from the floor up, or -1
        int gapColumn;   // a cell without floor, or -1
        float target;
    };
    for (const Case& c : {Case{"a wall 3 ahead", 26, -1, 27.9f}, Case{"gap at once", -1, 29, 30},
                          Case{"gap after a cell", -1, 28, 29}, Case{"open", -1, -1, 24}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = enemy_test::FlatRoom();
        for (std::size_t y = 0; y < rows.size(); ++y) {
            if (c.wallColumn >= 0) rows[y][c.wallColumn] = '#';
            if (c.gapColumn >= 0 && y >= rows.size() - 2) rows[y][c.gapColumn] = '.';
        }
        BearWorld w(rows);
        EXPECT_NEAR(w.bear->DashTarget().x, c.target, 1e-4f);
    }
}

// A hit before "start_shuttle" hurts it and interrupts the charge, which then does not count:
// the next one follows as soon as the bear is back in its chase.
TEST(WinterBear, AHitBeforeTheDashInterruptsTheCharge) {
    BearWorld w;
    WinterBear* bear = w.bear;
    w.StartCharge();
    const int hp = bear->HitPoints();
    bear->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(bear->HitPoints(), hp - 1);
    EXPECT_EQ(Animation(*bear), "hit");
    EXPECT_FALSE(bear->MovementBlocked);
    EXPECT_TRUE(bear->_vulnarable);
    EXPECT_EQ(bear->LastAgroTime, 0);
    int steps = 0;
    ASSERT_TRUE(w.StepUntil([&] { return Animation(*bear) == "attack" || ++steps > 100; }));
    EXPECT_LE(steps, 23) << "0.4 s of damage, then at once";
}

// A snapshot taken during a charge and restored after it: the restore frees the bear, which
// walks after the hero, charges again, and takes hits.
TEST(WinterBear, ARestoreTakenMidChargeFreesTheBear) {
    BearWorld w;
    WinterBear* bear = w.bear;
    auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
    w.h.StepPhysics(2);
    w.StartCharge();
    ASSERT_TRUE(w.StepUntil([&] { return !bear->_vulnarable; }, 40));
    menu->SaveGame(false);
    ASSERT_TRUE(w.StepUntil([&] { return !bear->MovementBlocked; }, 80));

    menu->LoadGame(false);
    w.h.Step();
    EXPECT_FALSE(bear->MovementBlocked);
    EXPECT_TRUE(bear->_vulnarable);
    w.StartCharge();
    ASSERT_TRUE(w.StepUntil([&] { return !bear->MovementBlocked; }, 100));
    const int hp = bear->HitPoints();
    bear->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(bear->HitPoints(), hp - 1);
    // Back in its chase, it walks after the hero beyond AttackDistance.
    ASSERT_TRUE(w.StepUntil([&] { return State(*bear) == StateID::ChasingPlayer; }, 40));
    const float before = X(bear);
    w.PutHero({before - 8, 2, 0});
    ASSERT_TRUE(w.StepUntil([&] { return X(bear) < before - 0.3f; }, 60)) << "it walks after him";
    EXPECT_EQ(Animation(*bear), "walk");
}

// Death: its armour falls off, "death" plays, "Death" sounds, 5 souls come out, its colliders go
// off and it is gone 1.5 s later.
TEST(WinterBear, DiesWithFiveSoulsAndFadesOut) {
    BearWorld w;
    WinterBear* bear = w.bear;
    engine::Handle<engine::GameObject> shield = bear->ShieldObject;
    ASSERT_NE(shield.Get(), nullptr);
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(bear);
    bear->SetHitPoints(1);
    bear->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(Animation(*bear), "death");
    EXPECT_FALSE(bear->IS_ALIVE);
    EXPECT_EQ(w.Count("Death|plain"), 1);
    EXPECT_EQ(shield.Get(), nullptr);
    EXPECT_EQ(w.Souls(), 5);
    for (auto* c : bear->GetGameObject()->GetComponents<engine::Collider2D>())
        EXPECT_FALSE(c->Enabled());
    bear->ApplyDamageWithDelay(1, 0);
    w.h.StepSeconds(1.4f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_EQ(w.Souls(), 5) << "the death runs once";
    w.h.StepSeconds(0.15f);
    EXPECT_EQ(handle.Get(), nullptr);
}

// Its own patrol ends: a wall nearer than the ledge keeps the end raised by its height and a
// whole width inside; a ledge nearer than the wall puts the right end half a width inside; an
// open side ends at the last probe.
TEST(WinterBear, BuildsItsPatrolPathBetweenWallsAndLedges) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        float x, feet;
        Vector3 left, right;
    };
    std::vector<std::string> platform = enemy_test::FlatRoom();
    for (int x = 20; x < 40; ++x) platform[8][x] = '#';  // from x 20 to 40, its top at y 4
    // A floor 200 long without walls: neither a ledge within 50 cells nor a wall on either
    // side, so each end lies at the last ledge probe, 49 cells out.
    std::vector<std::string> open(10, std::string(200, '.'));
    open.push_back(std::string(200, '#'));
    open.push_back(std::string(200, '#'));
    // Walls at 1 and 59; the platform's ledges at 19.5 and 40.5 (probes from x 30.5).
    for (const Case& c :
         {Case{"walls", enemy_test::FlatRoom(), 30.5f, 2, {2.5f, 3, 0}, {57.5f, 3, 0}},
          Case{"ledges", platform, 30.5f, 4, {21, 4, 0}, {39.5f, 4, 0}},
          Case{"open", open, 100, 2, {52.5f, 2, 0}, {147.5f, 2, 0}}}) {
        SCOPED_TRACE(c.what);
        EnemyWorld w(c.rows);
        auto* bear = w.Spawn<WinterBear>("WinterBear", {c.x, c.feet, 0});
        w.Wake(bear);
        ASSERT_EQ(bear->path.Length(), 2);
        EXPECT_NEAR(bear->path[0].x, c.left.x, 1e-4f);
        EXPECT_NEAR(bear->path[0].y, c.left.y, 1e-4f);
        EXPECT_NEAR(bear->path[1].x, c.right.x, 1e-4f);
        EXPECT_NEAR(bear->path[1].y, c.right.y, 1e-4f);
    }
}

}  // namespace
