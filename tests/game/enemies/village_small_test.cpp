/*
 * Runs the small village enemy in a simulated room and checks its states from dormant through
 * patrol, alarm and throw to damage and death. A test places the hero, spawns the enemy and wakes
 * it, then advances time and reads state, animation, sounds and souls. Until it is woken the enemy
 * neither moves nor takes hits. Lonely prepares an enemy that stands still, so the damage and
 * death tests are not disturbed by a patrol. The sight test asks the enemy directly, with a new
 * world for each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The hero stands at x 5, so the difference is the distance to him: at x 10 it is exactly 5
    // and not yet enough.
    EXPECT_LT(npc->GetTransform()->Position().x - 5, 5.0f);
    EXPECT_EQ(Animation(*npc), "03-alarm");
    EXPECT_EQ(w.Count("Alarm"), 1);
    EXPECT_TRUE(npc->MovementBlocked);

    ASSERT_TRUE(w.StepUntil([&] { return Animation(*npc) == "07-attack_distance"; }));
    EXPECT_EQ(w.Count("Attack"), 1);
    // The fork may appear later than the start of the throwing animation, so it gets a wait of its
    // own.
    ASSERT_TRUE(w.StepUntil([&] { return w.Live("Fork") > 0; }));
    // Fails only if the enemy is free to move and plays something other than the throw; while
    // movement is blocked, any animation passes.
    EXPECT_FALSE(npc->MovementBlocked == false && Animation(*npc) != "07-attack_distance");

    // The enemy saw the hero from left of x 10, so at x 40 he is about 30 units away, far beyond
    // the 10 at which it gives up.
    w.PutHero({40, 2, 0});
    w.h.StepPhysics(1);
    EXPECT_EQ(State(*npc), StateID::Idle);
    EXPECT_EQ(Animation(*npc), "01-idle");
    EXPECT_TRUE(w.StepUntil([&] { return State(*npc) == StateID::FollowingPath; }, 450));
    EXPECT_EQ(w.Count("Alarm"), 1) << "the alarm sounds once per machine";
}

}  // namespace

namespace {

using game::NPC;

// A woken small enemy standing alone, far from the hero.
struct Lonely : EnemyWorld {
    Village_Small_NPC* npc = nullptr;
    // CanPatrol is cleared before Wake, so the first step cannot start a patrol. At the default x
    // of 30 the hero is 25 units away, out of sight.
    explicit Lonely(float x = 30) {
        PutHero({5, 2, 0});
        npc = Spawn<Village_Small_NPC>("Village_Small_NPC", {x, 2, 0});
        npc->CanPatrol = false;
        Wake(npc);
        h.StepPhysics(1);
    }
};

TEST(VillageSmallNPC, AHitFlashesAndHurtsOnceWhileTheDamagedStateLasts) {
    Lonely w(13);  // 8 units from the hero: not seen, but not lost by a chase
    const int hp = w.npc->HitPoints();
    w.npc->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(State(*w.npc), StateID::Dmg);
    EXPECT_EQ(Animation(*w.npc), "06-damage");
    EXPECT_EQ(w.npc->HitPoints(), hp - 1);
    // Compares the whole list, so a second damage sound or an alarm since the start would fail
    // here too.
    EXPECT_EQ(w.sounds, std::vector<std::string>{"Damage_|range|1|2"});
    auto material = w.npc->AnimationSystem->GetComponent<engine::MeshRenderer>()->GetMaterial();
    EXPECT_GT(material->GetColor("_Black").r, 0.5f) << "the flash starts white";

    // Within the damaged state's 0.4 s every further hit is lost.
    w.npc->ApplyDamageWithDelay(1, 0);
    // This check falls inside the 0.4 s and the next one, about 0.5 s after the hit, beyond it.
    w.h.StepSeconds(0.2f);
    EXPECT_EQ(w.npc->HitPoints(), hp - 1);
    w.h.StepSeconds(0.3f);
    EXPECT_EQ(State(*w.npc), StateID::ChasingPlayer) << "back to the chase";
    EXPECT_EQ(material->GetColor("_Black"), engine::Color(0, 0, 0, 1)) << "the flash has ended";
}

TEST(VillageSmallNPC, DiesOnceDropsThreeSoulsAndFadesAway) {
    Lonely w;
    int died = 0;
    // The delegate belongs to the class, not to this world, and the listener holds a reference to
    // a local variable; hence the removal by id at the end.
    const engine::ListenerId id = NPC::OnNPCDiedDelegate.Add([&] { ++died; });
    w.npc->SetHitPoints(1);
    w.npc->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    // The enemy is already dead, so this hit must not add a death, a sound or more souls to the
    // counts below.
    w.npc->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(w.npc->IS_ALIVE);
    EXPECT_EQ(Animation(*w.npc), "death");
    EXPECT_EQ(w.Count("Death|plain"), 1);
    EXPECT_EQ(w.Souls(), 3);
    for (engine::Collider2D* c : w.npc->GetGameObject()->GetComponents<engine::Collider2D>())
        EXPECT_FALSE(c->Enabled());
    // The handle reads as null once the enemy is destroyed, whereas the plain pointer in w.npc
    // would be left dangling.
    engine::Handle<NPC> handle = static_cast<NPC*>(w.npc);
    w.h.StepSeconds(1.2f);
    ASSERT_NE(handle.Get(), nullptr) << "still fading";
    EXPECT_LT(w.npc->AnimationSystem->GetComponent<engine::MeshRenderer>()
                  ->GetMaterial()
                  ->GetColor("_Color")
                  .a,
              0.5f);
    // 1.2 s and 0.4 s make 1.6 s, just past the removal at 1.5 s.
    w.h.StepSeconds(0.4f);
    EXPECT_EQ(handle.Get(), nullptr) << "removed 1.5 s after its death";
    EXPECT_EQ(died, 1);
    NPC::OnNPCDiedDelegate.Remove(id);
}

TEST(VillageSmallNPC, TakesNoHitsBeforeItIsSeen) {
    EnemyWorld w;
    auto* npc = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {30, 2, 0});
    const int hp = npc->HitPoints();
    npc->ApplyDamageWithDelay(1, 0);
    // Asks for the damaged state directly as well, so the test covers both ways in: neither may
    // start the machine of a dormant enemy.
    npc->SetTransition(game::Transition::TakingDmg);
    w.h.Step(3);
    EXPECT_EQ(npc->HitPoints(), hp);
    EXPECT_EQ(State(*npc), StateID::NullStateID);
}

// The sight test: on its own level (strictly within half a unit), nearer than 5, with no map
// tile between; one facing away turns first and takes the next patrol point.
TEST(VillageSmallNPC, SeesTheHeroOnlyCloseOnItsOwnLevelAndInTheOpen) {
    // dx and dy are the hero's offset from the enemy, so a negative dx puts him on the left, where
    // it faces at first.
    struct Case {
        float dx, dy;
        bool wall;
        bool seen;
    };
    // The pairs sit on both sides of a limit: 4.9 is seen and 5.0 is not, 0.49 is seen and 0.5 is
    // not, above or below. In the last case the hero stands at x 27, behind the block.
    const Case cases[] = {{-4.9f, 0, false, true},  {4.9f, 0, false, true},
                          {-5.0f, 0, false, false}, {-3, 0.49f, false, true},
                          {-3, 0.5f, false, false}, {-3, -0.5f, false, false},
                          {-3, 0, true, false}};
    for (const Case& c : cases) {
        std::vector<std::string> rows = enemy_test::FlatRoom();
        if (c.wall) rows[9][28] = '#';  // a block at x 28..29 just above the floor
        EnemyWorld w(rows);
        auto* npc = w.Spawn<Village_Small_NPC>("Village_Small_NPC", {30, 2, 0});
        w.Wake(npc);
        // Read after waking, so the offsets count from where the enemy really stands. No step runs
        // between placing the hero and the test, so neither can move in the meantime.
        const engine::Vector3 me = npc->GetTransform()->Position();
        w.hero->GetTransform()->SetPosition({me.x + c.dx, me.y + c.dy, 0});
        const int point = npc->currentPoint;
        EXPECT_EQ(npc->SightTest(game::SightRule{}), c.seen)
            << c.dx << " " << c.dy << " " << c.wall;
        // A negative x scale means it has turned round. With dx 4.9 it is seen and turns; with
        // -4.9 it is seen but already faces him, so neither its scale nor its patrol point
        // changes.
        const bool turned = npc->GetTransform()->LocalScale().x < 0;
        EXPECT_EQ(turned, c.seen && c.dx > 0) << "it faced left, away from a hero on the right";
        EXPECT_EQ(npc->currentPoint != point, turned);
    }
}

}  // namespace
