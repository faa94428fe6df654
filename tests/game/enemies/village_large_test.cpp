#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "game/enemies/npc_damage_part.hpp"
#include "game/enemies/village_large/village_large_npc.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::Animation;
using enemy_test::EnemyWorld;
using enemy_test::State;
using game::StateID;
using game::Village_Large_NPC;

engine::Collider2D* Club(Village_Large_NPC* npc) {
    return npc->DamageParts[0]->GetComponent<engine::Collider2D>();
}

// Seen at 4 units it sounds the alarm; once that has played it strikes with the hero within 3
// units horizontally and runs at him from farther.
TEST(VillageLargeNPC, StrikesWithinThreeUnitsAndRunsFromFarther) {
    for (const float dx : {3.0f, 3.01f}) {
        SCOPED_TRACE(dx);
        EnemyWorld w;
        w.h.SetFrameDelta(0.02f);  // one physics step a frame
        w.PutHero({5, 2, 0});
        auto* npc = w.Spawn<Village_Large_NPC>("Village_Large_NPC", {30, 2, 0});
        npc->CanPatrol = false;
        w.Wake(npc);
        w.h.StepPhysics(2);  // idling: it stands on the ground
        w.PutHero({26, 2, 0});
        w.h.StepPhysics(1);
        ASSERT_EQ(State(*npc), StateID::ChasingPlayer);
        EXPECT_EQ(Animation(*npc), "04-alarm");
        EXPECT_EQ(w.Count("Alarm"), 1);
        EXPECT_FALSE(Club(npc)->Enabled());
        ASSERT_TRUE(w.StepUntil([&] { return !npc->MovementBlocked; }, 60));
        const engine::Vector3 me = npc->GetTransform()->Position();
        w.PutHero({me.x - dx, 2, 0});
        w.h.StepPhysics(1);
        if (dx <= 3) {
            EXPECT_EQ(Animation(*npc), "06-hit");
            // The strike replaces the finished alarm, whose interruption releases the block, so
            // the first strike starts twice.
            EXPECT_GE(w.Count("Attack"), 1);
            w.h.StepPhysics(1);
            EXPECT_TRUE(npc->MovementBlocked);
            // The hit box is on from the "Hit" event to the end of the strike.
            ASSERT_TRUE(w.StepUntil([&] { return Club(npc)->Enabled(); }, 40));
            EXPECT_EQ(npc->DamageParts[0]->Damage(), npc->Damage());
            ASSERT_TRUE(w.StepUntil([&] { return !npc->MovementBlocked; }, 40));
            EXPECT_FALSE(Club(npc)->Enabled());
        } else {
            EXPECT_EQ(Animation(*npc), "05-run");
            EXPECT_LT(npc->GetTransform()->Position().x, me.x);
        }
    }
}

// Chasing the hero down from its platform, it stops at the edge and patrols again.
TEST(VillageLargeNPC, BreaksOffTheChaseAtTheEdgeOfItsGroundAndPatrols) {
    std::vector<std::string> rows = enemy_test::FlatRoom();
    for (int x = 20; x < 40; ++x) rows[9][x] = '#';  // a platform, top at y = 3, from 20 to 40
    EnemyWorld w(rows);
    w.PutHero({5, 2, 0});
    auto* npc = w.Spawn<Village_Large_NPC>("Village_Large_NPC", {26, 3, 0});
    npc->CanPatrol = false;
    w.Wake(npc);
    w.h.StepPhysics(2);
    w.PutHero({22, 3, 0});
    w.h.StepPhysics(1);
    ASSERT_EQ(State(*npc), StateID::ChasingPlayer);
    EXPECT_NEAR(npc->path[0].x, 20, 0.01f) << "the left ledge (first probe off the platform: x 19)";
    ASSERT_TRUE(w.StepUntil([&] { return !npc->MovementBlocked; }, 60));
    w.PutHero({17, 2, 0});  // below, 1.2 lower and 9 away: still chased
    ASSERT_TRUE(w.StepUntil([&] { return State(*npc) != StateID::ChasingPlayer; }, 200));
    EXPECT_EQ(State(*npc), StateID::FollowingPath);
    EXPECT_EQ(Animation(*npc), "03-walk");
    const float left = npc->Controller->GetBoxCollider()->GetBounds().Min().x;
    EXPECT_LT(left, 20.0f) << "its lower left corner has passed the edge";
    EXPECT_GT(left, 19.0f);
    EXPECT_TRUE(npc->Controller->IsGrounded());
}

// Its death removes its shield, releases its ragdoll to physics and drops five souls; the bullet
// never hurts it.
TEST(VillageLargeNPC, DiesWithItsShieldAndFiveSouls) {
    EnemyWorld w;
    w.PutHero({5, 2, 0});
    auto* npc = w.Spawn<Village_Large_NPC>("Village_Large_NPC", {30, 2, 0});
    w.Wake(npc);
    engine::Handle<engine::GameObject> shield = npc->ShieldObject;
    ASSERT_NE(shield.Get(), nullptr);
    npc->SetHitPoints(1);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
    EXPECT_EQ(Animation(*npc), "08-death");
    EXPECT_EQ(shield.Get(), nullptr);
    EXPECT_EQ(w.Souls(), 5);
    for (const auto& part : npc->PartsToMove) {
        EXPECT_EQ(part->BodyType(), engine::RigidbodyType2D::Dynamic);
        EXPECT_FALSE(part->GetComponent<engine::Collider2D>()->IsTrigger());
    }
    EXPECT_FALSE(npc->DamageParts[0]->GetComponent<engine::Rigidbody2D>()->Simulated());
}

// Knocked off the ground for more than 0.2 s, it rebuilds path and machine and starts again
// from idle.
TEST(VillageLargeNPC, RebuildsAfterAShortFall) {
    EnemyWorld w;
    w.h.SetFrameDelta(0.02f);  // one physics step a frame
    w.PutHero({5, 2, 0});
    auto* npc = w.Spawn<Village_Large_NPC>("Village_Large_NPC", {30, 2, 0});
    w.Wake(npc);
    w.h.StepPhysics(2);
    ASSERT_EQ(State(*npc), StateID::FollowingPath);
    npc->path = engine::Array<engine::Vector3>(3);  // marks the path in use
    npc->GetTransform()->SetPosition(npc->GetTransform()->Position() + engine::Vector3(0, 3, 0));
    w.h.StepPhysics(10);  // 0.2 s in the air
    EXPECT_FALSE(npc->Controller->IsGrounded());
    EXPECT_EQ(State(*npc), StateID::FollowingPath);
    EXPECT_EQ(npc->path.Length(), 3);
    // The first step in the air still reads the ground of the last move.
    EXPECT_TRUE(w.StepUntil([&] { return State(*npc) == StateID::Idle; }, 3)) << "a new machine";
    // It rebuilds on every step in the air; a path given before the first build from a scene
    // counts once, then the rays lay a new one.
    w.h.StepPhysics(1);
    EXPECT_EQ(npc->path.Length(), 2);
}

}  // namespace
