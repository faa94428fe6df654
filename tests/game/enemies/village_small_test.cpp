#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "game/enemies/npc_shell_holder.hpp"
#include "game/enemies/village_small/village_small_npc.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::Animation;
using enemy_test::EnemyWorld;
using enemy_test::State;
using game::StateID;
using game::Village_Small_NPC;

// Woken far from the hero it patrols towards him, sees him within 5 units on its own level,
// sounds the alarm, throws forks within 6 units, gives up beyond 10 and idles, then patrols.
TEST(VillageSmallNPC, PatrolsSeesChasesThrowsLosesAndPatrolsAgain) {
    EnemyWorld w;
    w.PutHero({5, 2, 0});
    auto* npc = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {20, 2, 0});
    ASSERT_NE(npc, nullptr);
    w.h.StepPhysics(5);
    EXPECT_EQ(State(*npc), StateID::NullStateID) << "dormant until seen";
    EXPECT_EQ(npc->GetTransform()->Position().x, 20);

    w.Wake(npc);
    w.h.StepPhysics(1);
    EXPECT_EQ(State(*npc), StateID::FollowingPath);
    EXPECT_EQ(Animation(*npc), "02-walk");
    ASSERT_EQ(npc->path.Length(), 2);
    EXPECT_NEAR(npc->path[0].x, 2, 0.05f);   // the left wall's face is at 1
    EXPECT_NEAR(npc->path[1].x, 58, 0.05f);  // the right one at 59

    ASSERT_TRUE(w.StepUntil([&] { return State(*npc) == StateID::ChasingPlayer; }));
    EXPECT_LT(npc->GetTransform()->Position().x - 5, 5.0f);
    EXPECT_EQ(Animation(*npc), "03-alarm");
    EXPECT_EQ(w.Count("Alarm"), 1);
    EXPECT_TRUE(npc->MovementBlocked);

    ASSERT_TRUE(w.StepUntil([&] { return Animation(*npc) == "07-attack_distance"; }));
    EXPECT_EQ(w.Count("Attack"), 1);
    ASSERT_TRUE(w.StepUntil([&] { return w.Live("Fork") > 0; }));
    EXPECT_FALSE(npc->MovementBlocked == false && Animation(*npc) != "07-attack_distance");

    w.PutHero({40, 2, 0});
    w.h.StepPhysics(1);
    EXPECT_EQ(State(*npc), StateID::Idle);
    EXPECT_EQ(Animation(*npc), "01-idle");
    EXPECT_TRUE(w.StepUntil([&] { return State(*npc) == StateID::FollowingPath; }, 450));
    EXPECT_EQ(w.Count("Alarm"), 1) << "the alarm sounds once per machine";
}

}  // namespace
