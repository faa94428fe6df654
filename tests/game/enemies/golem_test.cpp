#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/physics/rigidbody_2d.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/enemies/golem/wasteland_golem_large.hpp"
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
using game::Wasteland_Golem_Large;

float X(Wasteland_Golem_Large* g) {
    return g->GetTransform()->Position().x;
}

engine::Collider2D* Fists(Wasteland_Golem_Large* g) {
    return g->DamageParts[0]->GetComponent<engine::Collider2D>();
}

// A golem standing at x 30 on the floor (its origin half a unit below its feet), awake;
// one physics step a frame, which is also its frame.
struct GolemWorld : EnemyWorld {
    Wasteland_Golem_Large* golem = nullptr;
    explicit GolemWorld(const std::vector<std::string>& rows = enemy_test::FlatRoom())
        : EnemyWorld(rows) {
        h.SetFrameDelta(0.02f);
        PutHero({5, 2, 0});
        golem = Spawn<Wasteland_Golem_Large>("Wasteland_Golem_Large", {30, 2, 0});
        golem->GetTransform()->SetPosition({30, 1.5f, 0});
        h.Step();
        Wake(golem);
        h.Step();
    }
    // The hero comes within sight on the golem's left, `dx` away.
    void Chase(float dx) {
        PutHero({X(golem) - dx, 2, 0});
        ASSERT_TRUE(StepUntil([&] { return State(*golem) == StateID::ChasingPlayer; }, 10));
    }
};

// It sees the hero between 0.9 and 1.9 above its position and nearer than 5, along a ray 1.4
// above it; a wall at that height hides him.
TEST(WastelandGolem, SeesTheHeroAboutOnePointFourAboveIt) {
    struct Case {
        float dy;
        float dx;
        bool wall;
        bool seen;
    };
    for (const Case& c :
         {Case{1.4f, 4, false, true}, Case{0.95f, 4, false, true}, Case{0.85f, 4, false, false},
          Case{1.85f, 4, false, true}, Case{1.95f, 4, false, false}, Case{1.4f, 5, false, false},
          Case{1.4f, 4, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.dy << " " << c.dx << " " << c.wall);
        std::vector<std::string> rows = enemy_test::FlatRoom();
        if (c.wall) rows[9][28] = '#';  // a block from the floor to y 3, across the ray at 2.9
        GolemWorld w(rows);
        const Vector3 me = w.golem->GetTransform()->Position();
        w.hero->GetTransform()->SetPosition({me.x - c.dx, me.y + c.dy, 0});
        EXPECT_EQ(w.golem->SightTest(game::SightRule{
                      .dyMin = 0.9f, .dyMax = 1.9f, .distance = 5, .rayHeight = 1.4f}),
                  c.seen);
        w.hero->GetTransform()->SetPosition({me.x - c.dx, me.y + c.dy, 0});
        w.h.Step();
        EXPECT_EQ(State(*w.golem) == StateID::ChasingPlayer, c.seen);
    }
}

// After its first idle it walks its path for as long as it sees nobody, turning about at each
// end; the path lies half a cell inside the walls and is logged.
TEST(WastelandGolem, WalksItsPathAndTurnsAtTheEnds) {
    GolemWorld w;
    Wasteland_Golem_Large* golem = w.golem;
    w.PutHero({57, 2, 0});  // out of its sight while it walks to the left end
    EXPECT_NEAR(golem->path[0].x, 1.5f, 1e-4f);
    EXPECT_NEAR(golem->path[1].x, 58.5f, 1e-4f);
    EXPECT_NEAR(golem->path[0].y, 1.5f, 1e-4f) << "the ground ray starts inside the floor";
    bool logged = false;
    for (const std::string& line : w.h.Log().Lines())
        logged |= line == "path: (1.5, 1.5, 0.0) (58.5, 1.5, 0.0)";
    EXPECT_TRUE(logged);
    EXPECT_EQ(State(*golem), StateID::Idle);
    EXPECT_EQ(Animation(*golem), "idle");
    ASSERT_TRUE(w.StepUntil([&] { return State(*golem) == StateID::FollowingPath; }, 520));
    EXPECT_EQ(Animation(*golem), "walk");
    // Heading for point 0 on the left, it does not turn to face it.
    const float scale = golem->GetTransform()->LocalScale().x;
    ASSERT_TRUE(w.StepUntil([&] { return golem->currentPoint == 1; }, 1500));
    EXPECT_EQ(golem->GetTransform()->LocalScale().x, -scale) << "turned about";
    EXPECT_LT(X(golem), 2.5f);
    const float atTurn = X(golem);
    w.h.StepPhysics(30);
    EXPECT_GT(X(golem), atTurn) << "walking back";
    EXPECT_EQ(State(*golem), StateID::FollowingPath);
}

// Within 3 units it punches ("attack_1" or "attack_2"), its fists live until
// "HitAnimationFinished"; farther away it runs at him with twice its walking speed.
TEST(WastelandGolem, PunchesWithinThreeUnitsAndRunsFromFarther) {
    for (const float dx : {3.0f, 3.5f}) {
        SCOPED_TRACE(dx);
        GolemWorld w;
        Wasteland_Golem_Large* golem = w.golem;
        w.Chase(dx);
        EXPECT_EQ(golem->RunSpeed, 8);
        if (dx <= 3) {
            EXPECT_EQ(Animation(*golem).rfind("attack_", 0), 0u) << Animation(*golem);
            EXPECT_TRUE(golem->MovementBlocked);
            EXPECT_TRUE(Fists(golem)->Enabled());
            EXPECT_EQ(Requests(w, "Attack_|range|1|2") + Requests(w, "Attack_Fists|plain|0|0"), 1);
            ASSERT_TRUE(w.StepUntil([&] { return !golem->MovementBlocked; }, 60));
            EXPECT_FALSE(Fists(golem)->Enabled());
        } else {
            EXPECT_EQ(Animation(*golem), "run");
            const float before = X(golem);
            w.h.StepPhysics(5);
            EXPECT_LT(X(golem), before - 0.3f);
        }
        // Losing him puts the walking speed back.
        w.PutHero({X(golem) + 12, 2, 0});
        ASSERT_TRUE(w.StepUntil([&] { return State(*golem) == StateID::Idle; }, 60));
        EXPECT_EQ(golem->RunSpeed, 4);
        EXPECT_FALSE(Fists(golem)->Enabled());
    }
}

// Hits: 0.38 s apart at least, each flashes and plays "hit"; the killing hit makes it a ragdoll
// without a death animation, drops 5 souls (kind Large), disarms its fists, and it fades in the
// last quarter second of 1.75 s.
TEST(WastelandGolem, TakesHitsWithACooldownAndDiesAsARagdoll) {
    GolemWorld w;
    Wasteland_Golem_Large* golem = w.golem;
    const int hp = golem->HitPoints();
    golem->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_EQ(State(*golem), StateID::Dmg);
    EXPECT_EQ(Animation(*golem), "hit");
    EXPECT_EQ(golem->HitPoints(), hp - 1);
    auto material = golem->AnimationSystem->GetComponent<engine::MeshRenderer>()->GetMaterial();
    EXPECT_GT(material->GetColor("_Black").r, 0.8f) << "the flash";
    w.h.StepSeconds(0.3f);
    golem->ApplyDamageWithDelay(1, 0);  // 0.32 s after the first: ignored
    w.h.StepSeconds(0.1f);
    golem->ApplyDamageWithDelay(1, 0);  // later, when it is back in the chase: a hit
    w.h.Step();
    EXPECT_EQ(golem->HitPoints(), hp - 2);

    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(golem);
    int deaths = 0;
    game::NPC::OnNPCDiedDelegate.Add([&] { ++deaths; }, golem);
    w.h.StepSeconds(0.4f);
    golem->SetHitPoints(1);
    golem->ApplyDamageWithDelay(1, 0);
    w.h.Step();
    EXPECT_FALSE(golem->IS_ALIVE);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Animation(*golem), "") << "no death animation";
    EXPECT_EQ(w.Souls(), 5);
    EXPECT_EQ(w.Count("Death|plain"), 1);
    for (const auto& part : golem->PartsToMove) {
        EXPECT_EQ(part->BodyType(), engine::RigidbodyType2D::Dynamic);
        EXPECT_TRUE(part->Simulated());
        EXPECT_FALSE(part->GetComponent<engine::Collider2D>()->IsTrigger());
    }
    EXPECT_EQ(golem->DamageParts[0]->GetGameObject()->Tag(), "Untagged");
    EXPECT_FALSE(golem->DamageParts[0]->Enabled());
    EXPECT_EQ(golem->ShieldObject.Get(), nullptr);
    golem->Death();  // as a "death" event of an animation would
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(w.Souls(), 5);

    const engine::Color before = material->GetColor("_Color");
    w.h.StepSeconds(1.45f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_EQ(material->GetColor("_Color").a, before.a) << "opaque for 1.5 s";
    w.h.StepSeconds(0.15f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_LT(material->GetColor("_Color").a, 0.7f);
    w.h.StepSeconds(0.2f);
    EXPECT_EQ(handle.Get(), nullptr);
}

// A snapshot taken mid-punch, restored later: the golem comes back at its walking speed (not the
// chase's double), walks, and punches the hero again.
TEST(WastelandGolem, ARestoreTakenMidPunchKeepsItsWalkingSpeed) {
    GolemWorld w;
    Wasteland_Golem_Large* golem = w.golem;
    auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
    w.h.StepPhysics(2);
    w.Chase(2);
    ASSERT_TRUE(golem->MovementBlocked);
    ASSERT_EQ(golem->RunSpeed, 8);
    menu->SaveGame(false);
    w.PutHero({X(golem) + 12, 2, 0});
    ASSERT_TRUE(w.StepUntil([&] { return State(*golem) == StateID::Idle; }, 60));

    menu->LoadGame(false);
    w.h.Step();
    EXPECT_EQ(golem->RunSpeed, 4);
    EXPECT_EQ(State(*golem), StateID::FollowingPath) << "walking from its first frame";
    w.Chase(2.5f);
    EXPECT_EQ(golem->RunSpeed, 8);
    EXPECT_EQ(Animation(*golem).rfind("attack_", 0), 0u) << Animation(*golem);
    EXPECT_TRUE(Fists(golem)->Enabled());
}

}  // namespace
