#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "game/enemies/bullet_hit_holder.hpp"
#include "game/player/damage_foot_controller.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"
#include "tests/game/enemies/enemy_queries.hpp"

namespace {

using enemy_test::EnemyWorld;
using enemy_test::HitEffects;
using game::BulletHitHolder;

struct Kind {
    const char* enemy;
    bool bulletHurts;
    float feet = 2;  // where the enemy stands: fliers and the shooter meet the gun higher
};

// An enemy with the bottom of its own box on the floor at `x`, awake, and harmless to the touch
// (its parts too), so that the hero's attacks are all that happens.
game::NPC* Place(EnemyWorld& w, const char* name, float x, float feet) {
    game::NPC* npc = w.SpawnNpc(name, {x, feet, 0}, false);
    w.h.Step();
    npc->SetDamage(0);
    if (auto* kit = dynamic_cast<game::EnemyKit*>(npc)) {
        for (const auto& part : kit->DamageParts) part->SetDamage(0);
    }
    w.Wake(npc);
    return npc;
}

// The middle of the enemy's hit box.
engine::Vector3 HitBoxCentre(game::NPC* npc) {
    for (engine::Transform* child : npc->GetTransform()->Children()) {
        auto* box = child->GetGameObject()->GetComponent<engine::BoxCollider2D>();
        if (child->GetGameObject()->Name() == "Hit box" && box != nullptr)
            return box->GetBounds().center;
    }
    return npc->GetTransform()->Position();
}

// The hero's three hit kinds on each enemy: sword and foot hurt every kind; a bullet hurts only
// a Small enemy and leaves the Hit effect, on any other it leaves the Shield effect and no damage
// (the caterpillar is Large, the dark-wood enemy Small).
TEST(HitKinds, SwordFootAndBulletByEnemyKind) {
    for (const Kind& k : {Kind{"Village_Small_NPC", true}, Kind{"Village_Large_NPC", false},
                          Kind{"StaticPlant", true}, Kind{"WinterBear", false},
                          Kind{"Wasteland_Golem_Large", false}, Kind{"WinterCrystal", true},
                          Kind{"Caterspillar", false}, Kind{"DarkWoodEnemy", true},
                          Kind{"Mosquito", true, 3.3f}, Kind{"BugShooter", true, 2.6f}}) {
        SCOPED_TRACE(k.enemy);
        {  // the sword, within reach in front of the hero
            EnemyWorld w;
            w.PutHero({10, 2, 0});
            w.h.Step(2);
            game::NPC* npc = Place(w, k.enemy, 11.3f, k.feet);
            const int hp = npc->HitPoints();
            w.input->HoldButton("Sword");
            w.h.Step();
            w.input->ReleaseButton("Sword");
            EXPECT_TRUE(w.StepUntil([&] { return npc->HitPoints() < hp; }, 40));
            EXPECT_EQ(npc->HitPoints(), hp - 1);
        }
        {  // the foot, switched on over the enemy's hit box for a moment
            EnemyWorld w;
            game::NPC* npc = Place(w, k.enemy, 30, k.feet);
            const int hp = npc->HitPoints();
            engine::GameObject* foot = w.h.Create("Foot");
            foot->GetTransform()->SetPosition(HitBoxCentre(npc));
            foot->AddComponent<engine::Rigidbody2D>()->SetBodyType(
                engine::RigidbodyType2D::Kinematic);
            auto* box = foot->AddComponent<engine::BoxCollider2D>();
            box->SetIsTrigger(true);
            auto* controller = foot->AddComponent<game::DamageFootController>();
            w.h.Step();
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
            game::NPC* npc = Place(w, k.enemy, 14, k.feet);
            const int hp = npc->HitPoints();
            w.input->HoldButton("Shoot");
            w.h.Step();
            w.input->ReleaseButton("Shoot");
            ASSERT_TRUE(w.StepUntil([&] { return !HitEffects().empty(); }, 60));
            EXPECT_EQ(HitEffects().front()->Hit, k.bulletHurts ? BulletHitHolder::HitType::Hit
                                                               : BulletHitHolder::HitType::Shield);
            w.h.Step(2);
            EXPECT_EQ(npc->HitPoints(), k.bulletHurts ? hp - 1 : hp);
        }
    }
}

}  // namespace
