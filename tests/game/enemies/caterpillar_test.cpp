#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/enemies/caterpillar/caterspillar.hpp"
#include "game/enemies/npc_damage_part.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"

namespace {

using enemy_test::Animation;
using enemy_test::EnemyWorld;
using enemy_test::State;
using game::Caterspillar;
using game::StateID;

Caterspillar* Place(EnemyWorld& w, engine::Vector3 feet, bool facingRight = false) {
    return w.Spawn<Caterspillar>("Caterspillar", feet, facingRight);
}

engine::Collider2D* Jaw(Caterspillar* npc) {
    return npc->DamageParts[0]->GetComponent<engine::Collider2D>();
}

// A fresh machine leaves idle on its first frame: to the chase when the hero is a little above
// it (his feet on its ground: 0.9 above its position) and not hidden, to the crawl otherwise. A
// hero behind a wall at half a unit above it keeps it in idle: that frame ends before the timer.
TEST(Caterspillar, NoticesTheHeroALittleAboveItUnlessAWallHidesHim) {
    struct Case {
        const char* what;
        float heroX;
        float heroGround;  // the hero stands on a step of this height (the floor is 2)
        bool wall;
        StateID after;
    };
    for (const Case& c : {Case{"on its ground, 4 away", 26, 2, false, StateID::ChasingPlayer},
                          Case{"one unit higher: 1.9 above", 26, 3, false, StateID::FollowingPath},
                          Case{"5.5 away", 24.5f, 2, false, StateID::FollowingPath},
                          Case{"behind a wall", 26, 2, true, StateID::Idle}}) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows = enemy_test::FlatRoom();
        if (c.heroGround > 2) rows[9].replace(23, 6, "######");  // a step from x 23 to 29
        if (c.wall) rows[9][28] = '#';                           // a block from y 2 to 3
        EnemyWorld w(rows);
        w.PutHero({c.heroX, c.heroGround, 0});
        w.h.Step(3);
        auto* npc = Place(w, {30, 2, 0}, true);  // facing right, away from the hero
        w.Wake(npc);
        w.h.Step(3);
        EXPECT_EQ(State(*npc), c.after);
        if (c.after == StateID::ChasingPlayer) {
            EXPECT_GT(npc->GetTransform()->LocalScale().x, 0) << "turned to face him";
            EXPECT_EQ(npc->currentPoint, 1) << "and took the next patrol point";
        }
    }
}

// Its crawl slows under "slower" and speeds up again under "faster"; leaving the crawl restores
// the full speed. Each start of "walking" requests "Move_".
TEST(Caterspillar, CrawlSpeedFollowsItsWalkingAnimation) {
    EnemyWorld w;
    w.PutHero({5, 2, 0});
    auto* npc = Place(w, {30, 2, 0});
    w.Wake(npc);
    w.h.Step(2);
    ASSERT_EQ(State(*npc), StateID::FollowingPath);
    EXPECT_EQ(Animation(*npc), "walking");
    EXPECT_EQ(w.Count("Move_"), 1);
    EXPECT_FLOAT_EQ(npc->InitialSpeed, 4);
    std::vector<float> speeds;
    for (int i = 0; i < 70; ++i) {
        w.h.Step();
        if (speeds.empty() || speeds.back() != npc->RunSpeed) speeds.push_back(npc->RunSpeed);
    }
    ASSERT_GE(speeds.size(), 3u);
    EXPECT_FLOAT_EQ(speeds[1], 4 / 1.5f);
    EXPECT_FLOAT_EQ(speeds[2], 4);
    ASSERT_TRUE(w.StepUntil([&] { return npc->RunSpeed < 4; }, 60));
    npc->SetTransition(game::Transition::Idle);
    EXPECT_FLOAT_EQ(npc->RunSpeed, 4);
    EXPECT_EQ(Animation(*npc), "idle");
}

// Within 3 units it bites: it stands, without gravity, until "attack" completes, and the jaw
// hurts only between "activate_damage" and "deactivate_damage". Farther away it crawls after the
// hero at its crawl speed; more than 10 away, or off the band around one unit above it, he is
// lost.
TEST(Caterspillar, BitesWithinThreeUnitsAndCrawlsAfterTheHeroFromFarther) {
    EnemyWorld w;
    w.PutHero({27.5f, 2, 0});
    w.h.Step(3);
    auto* npc = Place(w, {30, 2, 0});
    npc->CanPatrol = false;
    w.Wake(npc);
    w.h.Step(2);
    ASSERT_EQ(State(*npc), StateID::ChasingPlayer);
    EXPECT_EQ(Animation(*npc), "attack");
    EXPECT_EQ(w.Count("Attack_"), 1);
    EXPECT_TRUE(npc->MovementBlocked);
    EXPECT_FALSE(Jaw(npc)->Enabled());
    EXPECT_EQ(npc->DamageParts[0]->Damage(), 1) << "the jaw keeps its own damage";
    // Lifted during the bite, it hangs there: no movement at all while blocked.
    const engine::Vector3 lifted = npc->GetTransform()->Position() + engine::Vector3(0, 0.5f, 0);
    npc->GetTransform()->SetPosition(lifted);
    ASSERT_TRUE(w.StepUntil([&] { return Jaw(npc)->Enabled(); }, 40));
    EXPECT_EQ(npc->GetTransform()->Position(), lifted);
    ASSERT_TRUE(w.StepUntil([&] { return !Jaw(npc)->Enabled(); }, 40));
    EXPECT_TRUE(npc->MovementBlocked);
    ASSERT_TRUE(w.StepUntil([&] { return !npc->MovementBlocked; }, 40));
    w.h.Step(20);  // it lands and bites again

    w.PutHero({22, 2, 0});
    w.h.Step(3);
    ASSERT_TRUE(w.StepUntil([&] { return !npc->MovementBlocked; }, 60));
    const float before = npc->GetTransform()->Position().x;
    w.h.StepSeconds(0.5f);
    EXPECT_EQ(Animation(*npc), "walking");
    const float crawled = before - npc->GetTransform()->Position().x;
    EXPECT_GT(crawled, 0.5f);
    EXPECT_LT(crawled, 4 * 0.5f + 0.01f) << "no faster than its crawl speed";

    w.PutHero({npc->GetTransform()->Position().x - 10.5f, 2, 0});
    w.h.Step(2);
    EXPECT_EQ(State(*npc), StateID::Idle);
    EXPECT_FALSE(Jaw(npc)->Enabled());
}

// Hits: one per damaged state (a second hit within its 0.4 s is lost); the killing hit plays
// "death" with the "Death" sound, drops five souls, removes its shell and keeps the body opaque
// for 3 s before it fades out in a quarter of a second.
TEST(Caterspillar, LosesHitsDuringItsDamageAndFadesLateAfterDeath) {
    EnemyWorld w;
    w.PutHero({5, 2, 0});
    auto* npc = Place(w, {30, 2, 0});
    w.Wake(npc);
    w.h.Step(2);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
    EXPECT_EQ(State(*npc), StateID::Dmg);
    EXPECT_EQ(Animation(*npc), "hit");
    EXPECT_EQ(w.Count("Damage_"), 1);
    w.h.StepSeconds(0.2f);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
    EXPECT_EQ(npc->HitPoints(), 2);
    ASSERT_TRUE(w.StepUntil([&] { return State(*npc) == StateID::ChasingPlayer; }, 40));

    engine::Handle<engine::GameObject> shield = npc->ShieldObject;
    npc->SetHitPoints(1);
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
    EXPECT_FALSE(npc->IS_ALIVE);
    EXPECT_EQ(Animation(*npc), "death");
    EXPECT_EQ(w.Count("Death"), 1);
    EXPECT_EQ(w.Souls(), 5);
    EXPECT_EQ(shield.Get(), nullptr);
    EXPECT_FALSE(npc->GetComponent<engine::Collider2D>()->Enabled());
    auto material = npc->AnimationSystem->GetComponent<engine::MeshRenderer>()->GetMaterial();
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(npc);
    w.h.StepSeconds(2.9f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_GE(material->GetColor("_Color").a, 1) << "opaque for 3 s";
    w.h.StepSeconds(0.2f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_LT(material->GetColor("_Color").a, 1);
    w.h.StepSeconds(0.2f);
    EXPECT_EQ(handle.Get(), nullptr) << "removed 3.25 s after death";
}

// A snapshot taken in the middle of a bite, restored after it: the bite is not kept (the jaw is
// off, the enemy is free), a new machine starts in idle, and the caterpillar goes on biting; a
// caterpillar dead at the snapshot is removed.
TEST(Caterspillar, ARestoreTakenMidBiteDoesNotKeepTheBite) {
    EnemyWorld w;
    w.PutHero({27.5f, 2, 0});
    w.h.Step(3);
    auto* npc = Place(w, {30, 2, 0});
    auto* dead = Place(w, {50, 2, 0});
    w.Wake(npc);
    w.Wake(dead);
    dead->SetHitPoints(1);
    dead->ApplyDamageWithDelay(1, 0);
    auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
    w.h.Step(2);
    ASSERT_TRUE(w.StepUntil([&] { return Jaw(npc)->Enabled(); }, 60));
    ASSERT_FALSE(dead->IS_ALIVE);
    engine::Handle<game::NPC> corpse = static_cast<game::NPC*>(dead);
    menu->SaveGame(false);
    npc->ApplyDamageWithDelay(1, 0);  // interrupts the bite
    w.h.Step(2);
    w.PutHero({10, 2, 0});  // away: the bite ends and it loses him
    w.h.StepSeconds(1);
    ASSERT_EQ(npc->HitPoints(), 2);

    menu->LoadGame(false);
    w.h.Step();
    EXPECT_EQ(corpse.Get(), nullptr);
    EXPECT_EQ(npc->HitPoints(), 3);
    EXPECT_FALSE(npc->MovementBlocked);
    EXPECT_FALSE(Jaw(npc)->Enabled());
    EXPECT_TRUE(npc->IsActive);
    EXPECT_TRUE(npc->GetComponent<engine::Collider2D>()->Enabled());
    w.PutHero({npc->GetTransform()->Position().x - 2.5f, 2, 0});
    ASSERT_TRUE(w.StepUntil([&] { return Animation(*npc) == "attack"; }, 30));
    ASSERT_TRUE(w.StepUntil([&] { return Jaw(npc)->Enabled(); }, 60));
    npc->ApplyDamageWithDelay(1, 0);
    w.h.Step(2);
    EXPECT_EQ(npc->HitPoints(), 2);
}

// Without the controller that its scene must set, it does nothing once awake and says so once.
TEST(Caterspillar, WithoutItsControllerItStaysPut) {
    EnemyWorld w;
    w.PutHero({5, 2, 0});
    auto* npc = Place(w, {30, 2, 0});
    npc->Controller = engine::Handle<engine::CharacterController2D>();
    w.Wake(npc);
    w.h.Step(5);
    EXPECT_EQ(State(*npc), StateID::Idle);
    const std::vector<std::string> lines = w.h.Log().Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("has no character controller") != std::string::npos;
                            }),
              1);
}

}  // namespace
