#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "game/enemies/bullet_hit_holder.hpp"
#include "game/enemies/golem/wasteland_golem_large.hpp"
#include "game/enemies/winter_bear/winter_bear.hpp"
#include "game/enemies/winter_crystal/winter_crystal.hpp"
#include "game/player/damage_foot_controller.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::EnemyWorld;
using game::BulletHitHolder;

// Every enemy of the class, also those the distance activation switched off.
template <class T>
std::vector<T*> All() {
    std::vector<T*> out;
    for (auto& go : engine::Engine::Current().Objects()) {
        if (!go->IsAlive()) continue;
        if (T* t = go->template GetComponent<T>()) out.push_back(t);
    }
    return out;
}

std::vector<BulletHitHolder*> Effects() {
    std::vector<BulletHitHolder*> out;
    for (BulletHitHolder* b : engine::FindObjectsOfType<BulletHitHolder>()) {
        if (b->Name().find("(Clone)") != std::string::npos) out.push_back(b);
    }
    return out;
}

// An enemy standing on the floor with its controller's (or own) box on it, awake, harmless to
// the touch so that the hero's attacks are all that happens.
game::NPC* Place(EnemyWorld& w, const char* name, float x) {
    game::NPC* npc = w.SpawnNpc(name, {x, 2, 0}, false);
    auto* box = npc->GetComponent<engine::BoxCollider2D>();
    npc->GetTransform()->SetPosition({x, 2 - box->Offset().y + box->Size().y / 2, 0});
    w.h.Step();
    npc->SetDamage(0);
    if (auto* kit = dynamic_cast<game::EnemyKit*>(npc)) {
        for (const auto& part : kit->DamageParts) part->SetDamage(0);
    }
    w.Wake(npc);
    return npc;
}

engine::Vector3 HitBoxCentre(game::NPC* npc) {
    for (engine::Transform* child : npc->GetTransform()->Children()) {
        if (child->GetGameObject()->Name() != "Hit box") continue;
        return child->GetGameObject()->GetComponent<engine::BoxCollider2D>()->GetBounds().center;
    }
    return npc->GetTransform()->Position();
}

// The hero's three hit kinds: sword and foot hurt each of them; the bullet hurts only the
// crystal (kind Small) and sparks on the bear's and the golem's (kind Large).
TEST(EnemyHitKinds2, SwordFootAndBulletOnTheBearTheGolemAndTheCrystal) {
    struct Kind {
        const char* enemy;
        bool bulletHurts;
    };
    for (const Kind& k : {Kind{"WinterBear", false}, Kind{"Wasteland_Golem_Large", false},
                          Kind{"WinterCrystal", true}}) {
        SCOPED_TRACE(k.enemy);
        {
            EnemyWorld w;
            w.PutHero({10, 2, 0});
            w.h.Step(2);
            game::NPC* npc = Place(w, k.enemy, 11.3f);
            const int hp = npc->HitPoints();
            w.input->HoldButton("Sword");
            w.h.Step();
            w.input->ReleaseButton("Sword");
            EXPECT_TRUE(w.StepUntil([&] { return npc->HitPoints() < hp; }, 40)) << "sword";
            EXPECT_EQ(npc->HitPoints(), hp - 1);
        }
        {
            EnemyWorld w;
            game::NPC* npc = Place(w, k.enemy, 30);
            const int hp = npc->HitPoints();
            engine::GameObject* foot = w.h.Create("Foot");
            foot->GetTransform()->SetPosition(HitBoxCentre(npc));
            foot->AddComponent<engine::Rigidbody2D>()->SetBodyType(
                engine::RigidbodyType2D::Kinematic);
            foot->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
            auto* controller = foot->AddComponent<game::DamageFootController>();
            w.h.Step();
            controller->SetIsActive(true);
            w.h.StepPhysics(1);
            controller->SetIsActive(false);
            w.h.Step(3);
            EXPECT_EQ(npc->HitPoints(), hp - 1) << "foot";
        }
        {
            EnemyWorld w;
            w.PutHero({10, 2, 0});
            w.h.Step(2);
            game::NPC* npc = Place(w, k.enemy, 14);
            const int hp = npc->HitPoints();
            w.input->HoldButton("Shoot");
            w.h.Step();
            w.input->ReleaseButton("Shoot");
            ASSERT_TRUE(w.StepUntil([&] { return !Effects().empty(); }, 60));
            EXPECT_EQ(Effects().front()->Hit, k.bulletHurts ? BulletHitHolder::HitType::Hit
                                                            : BulletHitHolder::HitType::Shield);
            w.h.Step(2);
            EXPECT_EQ(npc->HitPoints(), k.bulletHurts ? hp - 1 : hp) << "bullet";
        }
    }
}

// The shipped level of the ice and desert enemies: they sleep until the camera first sees them;
// the hero walking right wakes the bear, which comes for him.
TEST(EnemyTest2Level, HoldsTheBearTheGolemAndTwoCrystalsAndWakesThemWhenSeen) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    auto& input = engine::ScriptedInput::Install();
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("EnemyTest2"));
    h.Step(10);
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"FSMCharacterControl.UpdateHitpointIndicatiors: there is no "
                                       "HUD in the scene; it does nothing"});
    ASSERT_EQ(All<game::WinterBear>().size(), 1u);
    ASSERT_EQ(All<game::Wasteland_Golem_Large>().size(), 1u);
    ASSERT_EQ(All<game::WinterCrystal>().size(), 2u);
    game::WinterBear* bear = All<game::WinterBear>().front();
    EXPECT_FALSE(bear->IsActive) << "out of view at the start";
    for (game::WinterCrystal* crystal : All<game::WinterCrystal>()) {
        EXPECT_FALSE(crystal->IsActive);
        EXPECT_LT(crystal->GetTransform()->LocalScale().x, 0) << "both fire to the left";
    }

    input.SetAxis("Horizontal", 1);
    bool chased = false;
    for (int i = 0; i < 200 && !chased; ++i) {
        h.Step();
        chased = bear->fsm && bear->fsm->CurrentStateID() == game::StateID::ChasingPlayer;
    }
    EXPECT_TRUE(bear->IsActive);
    EXPECT_TRUE(chased);
    EXPECT_TRUE(engine::RenderModule::Get().RenderToPng(::testing::TempDir() + "enemy_level2.png",
                                                        960, 540));
}

}  // namespace
