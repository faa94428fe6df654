#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/enemies/bee/bee.hpp"
#include "game/enemies/bug_shooter/bug_shooter.hpp"
#include "game/enemies/bug_shooter/bug_shooter_shell.hpp"
#include "game/enemies/npc_shell_holder.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::Animation;
using enemy_test::EnemyWorld;
using enemy_test::State;
using engine::Vector2;
using engine::Vector3;
using game::Bee;
using game::BugShooter;
using game::BugShooterShell;
using game::StateID;

bool Chasing(const EnemyWorld& w, game::NPC* npc) {
    return w.hero->ChasingPlayerNpcs.Contains(engine::Handle<game::NPC>(npc));
}

// Bees released together join the hero's chasers, hop apart within 1 unit of each other and fly
// at the hero.
TEST(Bee, BeesShareTheChaseAndSpreadApart) {
    // The spread hops go in random directions; one seed keeps every run the same.
    engine::Random::Seed(7);
    EnemyWorld w;
    w.h.SetFrameDelta(0.02f);
    w.PutHero({10, 2, 0});
    Bee* a = w.Spawn<Bee>("Bee", {25, 6, 0});
    Bee* b = w.Spawn<Bee>("Bee", {25, 6, 0});
    a->GetTransform()->SetPosition({25, 6, 0});
    b->GetTransform()->SetPosition({25.3f, 6, 0});
    EXPECT_TRUE(Chasing(w, a));
    EXPECT_TRUE(Chasing(w, b));
    EXPECT_EQ(w.hero->ChasingPlayerNpcs.Count(), 2);
    w.h.StepPhysics(1);
    EXPECT_TRUE(a->IsInTimedMovement) << "within 1 unit of the other: a hop";
    EXPECT_TRUE(b->IsInTimedMovement);
    const Vector3 hopFrom = a->GetTransform()->Position();
    // One hop, measured where it ends (a next hop or the chase may follow at once).
    ASSERT_TRUE(w.StepUntil([&] { return !a->IsInTimedMovement; }, 60));
    const Vector3 hop = a->GetTransform()->Position() - hopFrom;
    EXPECT_LE(std::abs(hop.x), 1.0f);
    EXPECT_LE(std::abs(hop.y), 1.0f);
    ASSERT_TRUE(w.StepUntil(
        [&] {
            return !a->IsInTimedMovement &&
                   Vector2::Distance(Vector2(a->GetTransform()->Position()),
                                     Vector2(b->GetTransform()->Position())) >= 1;
        },
        200));
    const float x = a->GetTransform()->Position().x;
    w.h.StepPhysics(10);
    EXPECT_LT(a->GetTransform()->Position().x, x - 0.5f) << "at the hero, who is to the left";
    EXPECT_GT(a->GetTransform()->LocalScale().x, 0) << "facing left";
}

// A hit kills the bee once its delay has passed: collider off, no hit points taken, no souls and
// no death event; it fades out within a quarter of a second, leaves the chasers and is removed.
TEST(Bee, AnyHitKillsItAfterTheDelay) {
    EnemyWorld w;
    w.h.SetFrameDelta(0.02f);
    w.PutHero({10, 2, 0});
    Bee* bee = w.Spawn<Bee>("Bee", {25, 6, 0});
    int died = 0;
    const engine::ListenerId id = game::NPC::OnNPCDiedDelegate.Add([&died] { ++died; });
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(bee);
    bee->ApplyDamageWithDelay(1, 0.2f);
    w.h.StepSeconds(0.1f);
    EXPECT_TRUE(bee->IS_ALIVE) << "not before the delay";
    const Vector3 before = bee->GetTransform()->Position();
    w.h.StepSeconds(0.12f);
    EXPECT_FALSE(bee->IS_ALIVE);
    EXPECT_FALSE(bee->Collider->Enabled());
    EXPECT_EQ(bee->HitPoints(), 1) << "dying, it still counts as alive";
    EXPECT_TRUE(Chasing(w, bee));
    const Vector3 stopped = bee->GetTransform()->Position();
    EXPECT_NE(stopped, before);
    w.h.StepSeconds(0.1f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_EQ(bee->GetTransform()->Position(), stopped) << "a dead bee does not move";
    w.h.StepSeconds(0.2f);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_EQ(w.hero->ChasingPlayerNpcs.Count(), 0);
    EXPECT_EQ(w.Souls(), 0);
    EXPECT_EQ(died, 0);
    game::NPC::OnNPCDiedDelegate.Remove(id);
}

struct ShooterWorld : EnemyWorld {
    BugShooter* shooter = nullptr;
    ShooterWorld() {
        h.SetFrameDelta(0.02f);
        PutHero({5, 2, 0});
        shooter = Spawn<BugShooter>("BugShooter", {30, 2, 0});
    }
    std::vector<BugShooterShell*> Shells() const {
        std::vector<BugShooterShell*> out;
        for (BugShooterShell* s : engine::FindObjectsOfType<BugShooterShell>())
            if (s->Name() == "Shell(Clone)") out.push_back(s);
        return out;
    }
};

// Within 14 units it attacks over and over, each "Shoot" event making a shell 4 above it; at 14
// it idles. Close by or behind it the shell lands 5 in front of it and is linked to it; 5 or more
// in front it lands under the hero, unlinked. The blast hurts the hero within 2.1 units.
TEST(BugShooter, LobsShellsFromAboveItAtTheHeroOrInFront) {
    struct Case {
        const char* name;
        float heroX;
        bool linked;
        float landX;  // where it is aimed
    };
    for (const Case& c : {Case{"close in front", 26, true, 25}, Case{"far in front", 22, false, 22},
                          Case{"behind", 38, true, 25}}) {
        SCOPED_TRACE(c.name);
        ShooterWorld w;
        w.Wake(w.shooter);
        w.h.StepPhysics(3);
        EXPECT_EQ(State(*w.shooter), StateID::Idle);
        EXPECT_EQ(Animation(*w.shooter), "idle");
        w.PutHero({c.heroX, 2, 0});
        w.h.StepPhysics(1);
        EXPECT_EQ(State(*w.shooter), StateID::ChasingPlayer);
        EXPECT_EQ(Animation(*w.shooter), "attack");
        EXPECT_EQ(w.Count("Attack_"), 1);
        ASSERT_TRUE(w.StepUntil([&] { return !w.Shells().empty(); }, 100));
        BugShooterShell* shell = w.Shells().front();
        EXPECT_EQ(shell->GetTransform()->Position(), w.shooter->Position() + Vector3(0, 4, 0));
        EXPECT_EQ(shell->GetComponent<game::NPCShellHolder>()->AttachedToNpc.Get() != nullptr,
                  c.linked);
        EXPECT_EQ(shell->InstantiatedFrom.Get(), w.shooter);
        EXPECT_NEAR(shell->ToPosition.x, c.landX, 0.01f);
        EXPECT_NEAR(shell->ToPosition.y, 2, 0.01f);
        engine::Handle<BugShooterShell> handle = shell;
        float blastX = 0;
        bool hurt = false;
        ASSERT_TRUE(w.StepUntil(
            [&] {
                hurt = hurt || w.hero->CurrentStateID() == StateID::CharacterDmgd;
                if (handle.Get() != nullptr && !handle->Rigidbody->Simulated()) {
                    blastX = handle->GetTransform()->Position().x;
                    return true;
                }
                return false;
            },
            200));
        EXPECT_NEAR(blastX, c.landX, 0.5f) << "it falls on past its launch height";
        w.h.StepPhysics(2);
        hurt = hurt || w.hero->CurrentStateID() == StateID::CharacterDmgd;
        EXPECT_EQ(hurt, std::abs(blastX - c.heroX) < 2.1f);
        w.h.StepSeconds(0.9f);
        EXPECT_EQ(handle.Get(), nullptr) << "removed 0.867 s after the blast";
    }
    ShooterWorld w;
    w.Wake(w.shooter);
    w.PutHero({30 - 13.9f, 2, 0});
    w.h.StepPhysics(2);
    EXPECT_EQ(State(*w.shooter), StateID::ChasingPlayer);
    w.PutHero({16, 2, 0});
    w.h.StepPhysics(1);
    EXPECT_EQ(State(*w.shooter), StateID::Idle);
}

// Hits 0.2 s apart at the least: "hit" interrupts the attack and its end returns to shooting. The
// killing hit drops 3 souls; the body is removed 1.25 s later, and its shells still flying blow up
// without hurting.
TEST(BugShooter, TakesHitsWithACooldownAndDies) {
    ShooterWorld w;
    w.Wake(w.shooter);
    w.PutHero({26, 2, 0});
    w.h.StepPhysics(2);
    w.shooter->ApplyDamageWithDelay(1, 0);
    w.h.StepPhysics(1);
    EXPECT_EQ(State(*w.shooter), StateID::Dmg);
    EXPECT_EQ(Animation(*w.shooter), "hit");
    EXPECT_EQ(w.shooter->HitPoints(), 2);
    EXPECT_EQ(w.shooter->LastDamageTime(), engine::Time::GameTime());
    EXPECT_TRUE(w.shooter->CanShoot) << "the attack was interrupted";
    w.h.StepSeconds(0.15f);
    w.shooter->ApplyDamageWithDelay(1, 0);
    w.h.StepPhysics(1);
    EXPECT_EQ(w.shooter->HitPoints(), 2) << "within 0.2 s: dropped";
    ASSERT_TRUE(w.StepUntil([&] { return State(*w.shooter) == StateID::ChasingPlayer; }, 50));
    ASSERT_TRUE(w.StepUntil([&] { return !w.Shells().empty(); }, 100));
    engine::Handle<BugShooterShell> shell = w.Shells().front();

    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(w.shooter);
    w.shooter->SetHitPoints(1);
    w.shooter->ApplyDamageWithDelay(1, 0);
    w.h.StepPhysics(1);
    EXPECT_EQ(Animation(*w.shooter), "death");
    EXPECT_EQ(w.Souls(), 3);
    EXPECT_EQ(w.Count("Death"), 1);
    w.shooter->ApplyDamageWithDelay(1, 0);  // after death: dropped
    ASSERT_TRUE(
        w.StepUntil([&] { return shell.Get() == nullptr || !shell->Rigidbody->Simulated(); }, 200));
    w.h.StepPhysics(2);
    EXPECT_NE(w.hero->CurrentStateID(), StateID::CharacterDmgd)
        << "a dead shooter's shell is harmless";
    EXPECT_EQ(w.Count("Death"), 1);
}

TEST(BugShooter, TheBodyFadesInItsLastQuarterSecond) {
    ShooterWorld w;
    w.Wake(w.shooter);
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(w.shooter);
    auto* material =
        w.shooter->AnimationSystem->GetComponent<engine::MeshRenderer>()->GetMaterial().get();
    w.shooter->SetHitPoints(1);
    w.shooter->ApplyDamageWithDelay(1, 0);
    w.h.StepPhysics(1);
    w.h.StepSeconds(1.0f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_EQ(material->GetColor("_Color").a, 1);
    w.h.StepSeconds(0.15f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_LT(material->GetColor("_Color").a, 0.9f);
    w.h.StepSeconds(0.15f);
    EXPECT_EQ(handle.Get(), nullptr);
}

// Without a 3D gravity (or a height to reach) there is no arc: the shell keeps the velocity its
// template gave it and says so.
TEST(BugShooter, AShellWithoutAnArcKeepsItsVelocity) {
    ShooterWorld w;
    const Vector3 gravity = engine::Physics::Gravity();
    engine::Physics::SetGravity({0, 0, 0});
    BugShooterShell* shell = w.shooter->Shoot();
    ASSERT_NE(shell, nullptr);
    w.h.Step();
    EXPECT_EQ(shell->Rigidbody->Velocity().x, 0);
    EXPECT_NE(w.h.Log().Lines().back().find("no arc with gravity 0"), std::string::npos)
        << w.h.Log().Lines().back();
    engine::Physics::SetGravity(gravity);
}

}  // namespace
