/*
 * Plays three attacks on an enemy spawned by name and compares its hit points before and after.
 * Each attack builds its own EnemyWorld, so no damage, effect or held button reaches the next one.
 * Sword and bullet go through the hero's input, while the foot is a bare trigger object placed on
 * the enemy without a hero being put in. In each case the enemy is woken first and its hit points
 * are read just before the attack.
 */
#include "tests/game/enemies/hit_kinds_scenario.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/enemies/bullet_hit_holder.hpp"
#include "game/player/damage_foot_controller.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace enemy_test {

namespace {

// The live copies of the hero's bullet hit effect.
std::vector<game::BulletHitHolder*> Effects() {
    std::vector<game::BulletHitHolder*> out;
    for (game::BulletHitHolder* b : engine::FindObjectsOfType<game::BulletHitHolder>()) {
        // The name tells spawned copies from the object they are copied from, which would
        // otherwise count as an effect before any shot.
        if (b->Name().find("(Clone)") != std::string::npos) out.push_back(b);
    }
    return out;
}

}  // namespace

void ExpectHitKinds(const char* enemy, bool bulletHurts, float feet) {
    using game::BulletHitHolder;
    {  // the sword, within reach in front of the hero
        EnemyWorld w;
        w.PutHero({10, 2, 0});
        w.h.Step(2);
        game::NPC* npc = w.SpawnNpc(enemy, {11.3f, feet, 0}, false);
        w.Wake(npc);
        const int hp = npc->HitPoints();
        w.input->HoldButton("Sword");
        w.h.Step();
        w.input->ReleaseButton("Sword");
        EXPECT_TRUE(w.StepUntil([&] { return npc->HitPoints() < hp; }, 40));
        // The wait ends at the first drop, so this checks the size of that one hit.
        EXPECT_EQ(npc->HitPoints(), hp - 1);
    }
    {  // the foot, switched on over the enemy for a moment
        EnemyWorld w;
        game::NPC* npc = w.SpawnNpc(enemy, {30, feet, 0}, false);
        w.Wake(npc);
        const int hp = npc->HitPoints();
        engine::GameObject* foot = w.h.Create("Foot");
        foot->GetTransform()->SetPosition(npc->GetTransform()->Position());
        foot->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
        auto* box = foot->AddComponent<engine::BoxCollider2D>();
        box->SetIsTrigger(true);
        auto* controller = foot->AddComponent<game::DamageFootController>();
        w.h.Step();
        // Active for a single physics step; the steps after switching it off would reveal a second
        // point lost.
        controller->SetIsActive(true);
        w.h.StepPhysics(1);
        controller->SetIsActive(false);
        w.h.Step(3);
        EXPECT_EQ(npc->HitPoints(), hp - 1);
    }
    {  // the bullet, shot from 4 units away
        EnemyWorld w;
        w.PutHero({10, 2, 0});
        w.h.Step(2);
        game::NPC* npc = w.SpawnNpc(enemy, {14, feet, 0}, false);
        w.Wake(npc);
        const int hp = npc->HitPoints();
        w.input->HoldButton("Shoot");
        w.h.Step();
        w.input->ReleaseButton("Shoot");
        // Has to be an ASSERT: front() below needs at least one effect. A failure leaves only this
        // function, and the caller runs on.
        ASSERT_TRUE(w.StepUntil([&] { return !Effects().empty(); }, 60));
        EXPECT_EQ(Effects().front()->Hit,
                  bulletHurts ? BulletHitHolder::HitType::Hit : BulletHitHolder::HitType::Shield);
        // Gives the damage time to arrive after the effect, and a shielded enemy time to show a
        // loss it should not have.
        w.h.Step(2);
        EXPECT_EQ(npc->HitPoints(), bulletHurts ? hp - 1 : hp);
    }
}

}  // namespace enemy_test
