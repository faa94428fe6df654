#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/tilemap/tilemap.hpp"
#include "game/enemies/bee/bee.hpp"
#include "game/enemies/mosquito/mosquito.hpp"
#include "game/enemies/npc_damage_part.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "tests/game/enemies/enemy_fixture.hpp"
#include "tests/game/enemies/enemy_queries.hpp"

namespace {

using enemy_test::Animation;
using enemy_test::EnemyWorld;
using enemy_test::State;
using engine::Vector2;
using engine::Vector3;
using game::Mosquito;
using game::StateID;

// A room 40 x 14 with a wall at x 20..22 up to y 8.
std::vector<std::string> WallRoom() {
    std::vector<std::string> rows = enemy_test::Room(40, 14);
    for (int y = 2; y < 8; ++y) rows[static_cast<std::size_t>(13 - y)].replace(20, 2, "##");
    return rows;
}

struct MosquitoWorld : EnemyWorld {
    explicit MosquitoWorld(const std::vector<std::string>& rows = enemy_test::FlatRoom())
        : EnemyWorld(rows) {
        h.SetFrameDelta(0.02f);  // one physics step a frame
    }
    Mosquito* Make(Vector3 at) {
        auto* m = Spawn<Mosquito>("Mosquito", at);
        m->GetTransform()->SetPosition(at);
        return m;
    }
    Vector3 At(const Mosquito* m) const { return m->GetTransform()->Position(); }
    // The 2D distance the chase measures: from 1.12 above the mosquito to the hero.
    float ChaseDistance(const Mosquito* m) const {
        return Vector2::Distance(Vector2(At(m)) + Vector2(0, Mosquito::SearchLift),
                                 Vector2(hero->GetTransform()->Position()));
    }
    bool Solid(const Mosquito* m, Vector2 p) const {
        const engine::Tilemap* map = m->Map.Get();
        return map->GetTileData(map->WorldToCell(Vector3(p))) != engine::kEmptyTile;
    }
};

// Counts the regular enemies' death events while it lives.
class NPCDiedCounter {
  public:
    explicit NPCDiedCounter(int& count)
        : id_(game::NPC::OnNPCDiedDelegate.Add([&count] { ++count; })) {}
    ~NPCDiedCounter() { game::NPC::OnNPCDiedDelegate.Remove(id_); }
    NPCDiedCounter(const NPCDiedCounter&) = delete;
    NPCDiedCounter& operator=(const NPCDiedCounter&) = delete;

  private:
    engine::ListenerId id_;
};

bool DamagePartsOn(const Mosquito* m) {
    for (const auto& h : m->DamageParts) {
        if (!h->GetComponent<engine::Collider2D>()->Enabled()) return false;
    }
    return m->DamageParts.Length() > 0;
}

// The hero behind a wall: the mosquito reacts without moving, then flies the grid path over the
// wall (its waypoints in empty cells) until the hero is in sight, and comes down beside him.
TEST(Mosquito, FindsItsWayRoundAWallToTheHero) {
    MosquitoWorld w(WallRoom());
    w.PutHero({26, 2, 0});
    Mosquito* m = w.Make({17, 4, 0});
    w.Wake(m);
    w.h.StepPhysics(1);
    ASSERT_EQ(State(*m), StateID::ChasingPlayer);
    EXPECT_EQ(Animation(*m), "1.Reaction");
    EXPECT_TRUE(m->MovementBlocked);
    const Vector3 start = w.At(m);
    w.h.StepPhysics(10);
    EXPECT_EQ(w.At(m), start) << "it holds still while it reacts";

    bool usedPath = false;
    bool crossed = w.StepUntil(
        [&] {
            if (m->CurrentFollow && !m->CurrentFollow->empty()) {
                usedPath = true;
                for (Vector2 p : *m->CurrentFollow) EXPECT_FALSE(w.Solid(m, p));
            }
            return w.At(m).x > 22;
        },
        400);
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(usedPath);
    EXPECT_EQ(State(*m), StateID::ChasingPlayer);
    EXPECT_TRUE(w.StepUntil([&] { return Animation(*m) == "5.Attack"; }, 300))
        << "beside and above the hero it attacks";
    EXPECT_GT(w.ChaseDistance(m), m->RetreatRadius);
    EXPECT_LT(w.ChaseDistance(m), m->StartAttackDistance);
}

// Too close to the hero it flies off to a spot RetreatRadius beside and 1 above him, and attacks
// only from the band between RetreatRadius and StartAttackDistance, its damage parts on until the
// chase ends.
TEST(Mosquito, RetreatsWithinItsRetreatRadiusAndAttacksFromTheBand) {
    MosquitoWorld w;
    w.PutHero({20, 2, 0});
    Mosquito* m = w.Make({20.5f, 3, 0});
    w.Wake(m);
    w.h.StepPhysics(1);
    ASSERT_TRUE(m->MovementBlocked) << "its first reaction";
    ASSERT_TRUE(w.StepUntil([&] { return !m->MovementBlocked; }, 100));
    ASSERT_LT(w.ChaseDistance(m), m->RetreatRadius);
    const float startX = w.At(m).x;
    bool attacked = w.StepUntil(
        [&] {
            if (Animation(*m) != "5.Attack") {
                EXPECT_FALSE(DamagePartsOn(m));
                return false;
            }
            return true;
        },
        200);
    ASSERT_TRUE(attacked);
    EXPECT_GT(w.At(m).x, startX + 1) << "it backed off to the open right side";
    EXPECT_GT(w.ChaseDistance(m), m->RetreatRadius);
    EXPECT_LT(w.ChaseDistance(m), m->StartAttackDistance);
    EXPECT_TRUE(m->MovementBlocked);
    EXPECT_TRUE(DamagePartsOn(m));
    EXPECT_EQ(w.Count("Attack_"), 1);
    // The hero walks away beyond sight: back to the patrol, damage parts off.
    w.PutHero({5, 2, 0});
    w.h.StepPhysics(1);
    w.PutHero({45, 2, 0});
    ASSERT_TRUE(w.StepUntil([&] { return State(*m) == StateID::FollowingPath; }, 200));
    EXPECT_FALSE(DamagePartsOn(m));
    EXPECT_FALSE(m->MovementBlocked);
    EXPECT_FALSE(w.hero->ChasingPlayerNpcs.Contains(engine::Handle<game::NPC>(m)));
}

// Two patrol ends in the open: it flies between them and idles when its count of arrivals
// reaches the number it drew (2 to 5).
TEST(Mosquito, PatrolsBetweenItsPointsAndIdlesAfterItsCycles) {
    MosquitoWorld w;
    w.PutHero({55, 2, 0});
    Mosquito* m = w.Make({20, 6, 0});
    ASSERT_EQ(m->path.Count(), 2);
    // The ends as the template places them: 4 units to either side.
    EXPECT_EQ(m->path.Items()[0].x, 16);
    EXPECT_EQ(m->path.Items()[1].x, 24);
    EXPECT_EQ(m->path.Items()[0].y, m->path.Items()[1].y);
    w.Wake(m);
    EXPECT_EQ(State(*m), StateID::Idle);
    EXPECT_EQ(Animation(*m), "0.Idle");
    ASSERT_TRUE(w.StepUntil([&] { return State(*m) == StateID::FollowingPath; }, 450));
    auto* patrol = dynamic_cast<game::MosquitoPatrolState*>(m->fsm->CurrentState());
    ASSERT_NE(patrol, nullptr);
    const int cycles = patrol->_cyclesToIdle;
    EXPECT_GE(cycles, 2);
    EXPECT_LE(cycles, 5);
    // Off the path it returns to the nearer end (the last on a tie); a way back that is used up
    // counts as that end itself, flown to straight.
    EXPECT_TRUE(patrol->_returningToPath);
    EXPECT_EQ(m->currentPoint, 1);
    patrol->_returningPath = game::FlightPath::Make();
    int arrivals = 0;
    bool nearEnd = false;
    ASSERT_TRUE(w.StepUntil(
        [&] {
            const bool near = Vector2::Distance(Vector2(w.At(m)), m->path.Items()[0]) < 0.5f ||
                              Vector2::Distance(Vector2(w.At(m)), m->path.Items()[1]) < 0.5f;
            if (near && !nearEnd) ++arrivals;
            nearEnd = near;
            return State(*m) == StateID::Idle;
        },
        2000));
    EXPECT_EQ(arrivals, cycles) << "the way back to the path ends at its first point";
}

// Patrol ends on both sides of a wall: the path goes round it through the grid, flown to and fro
// half a second a point. Switched off by the distance activation in the middle of a move and on
// again, it patrols on instead of hanging in the air.
TEST(Mosquito, FliesAGridPatrolAndGoesOnAfterBeingSwitchedOffMidMove) {
    MosquitoWorld w(WallRoom());
    w.PutHero({37, 2, 0});  // out of sight
    auto* source = w.Spawn<Mosquito>("Mosquito", {19, 4, 0});
    ASSERT_NE(source, nullptr);
    ASSERT_GT(source->path.Count(), 2) << "P1, the cells round the wall, P2";
    Mosquito* m = source;
    for (Vector2 p : m->path.Items()) EXPECT_FALSE(w.Solid(m, p));
    w.Wake(m);
    ASSERT_TRUE(w.StepUntil([&] { return m->IsInTimedMovement; }, 500));
    w.h.StepPhysics(5);
    ASSERT_TRUE(m->IsInTimedMovement);
    m->GetGameObject()->SetActive(false);
    w.h.StepSeconds(1);
    m->GetGameObject()->SetActive(true);
    EXPECT_FALSE(m->IsInTimedMovement);
    const Vector3 before = w.At(m);
    w.h.StepPhysics(3);
    EXPECT_TRUE(m->IsInTimedMovement) << "the next move began";
    w.h.StepPhysics(30);
    EXPECT_NE(w.At(m), before);
    EXPECT_EQ(State(*m), StateID::FollowingPath);

    // At the last point still walking forwards (the sight test can leave it so): it turns back.
    auto* patrol = dynamic_cast<game::MosquitoPatrolState*>(m->fsm->CurrentState());
    ASSERT_NE(patrol, nullptr);
    ASSERT_TRUE(
        w.StepUntil([&] { return !m->IsInTimedMovement && !patrol->_returningToPath; }, 200));
    const int last = m->path.Count() - 1;
    m->currentPoint = last;
    patrol->_reverceFollow = false;
    w.h.StepPhysics(1);
    EXPECT_EQ(m->currentPoint, last - 1);
    EXPECT_TRUE(patrol->_reverceFollow);
}

// A checkpoint snapshot taken in the middle of a move brings back IsInTimedMovement long after that
// move's sequence is gone: the restore's message clears it and the mosquito patrols on. A mosquito
// that was dying at the snapshot is removed by the same message.
TEST(Mosquito, ARestoreMidMoveLeavesItPatrollingAndRemovesADeadOne) {
    MosquitoWorld w(WallRoom());
    w.PutHero({37, 2, 0});  // out of sight
    Mosquito* m = w.Spawn<Mosquito>("Mosquito", {19, 4, 0});
    w.Wake(m);
    ASSERT_TRUE(w.StepUntil([&] { return m->IsInTimedMovement; }, 500));
    w.hero->StartPosition = w.hero->GetTransform()->Position();  // where the restore puts him
    auto* menu = w.h.Create("Snapshots")->AddComponent<game::SaveLoadMenu>();
    w.h.StepPhysics(2);  // the level's first snapshot, mid-move
    ASSERT_TRUE(m->IsInTimedMovement);
    // The hero shows himself on the wall: the mosquito chases in direct flight, no move runs.
    w.PutHero({21, 8, 0});
    ASSERT_TRUE(w.StepUntil([&] { return State(*m) == StateID::ChasingPlayer; }, 100));
    w.h.StepSeconds(2);
    ASSERT_FALSE(m->IsInTimedMovement);
    w.h.StepSeconds(3);
    menu->LoadGame(false);
    w.h.Step();
    m = enemy_test::All<Mosquito>().front();
    EXPECT_FALSE(m->MovementBlocked);
    // Its moves end and begin again (a stale flag would hold it still for good).
    const Vector3 before = w.At(m);
    ASSERT_TRUE(w.StepUntil([&] { return !m->IsInTimedMovement; }, 40));
    ASSERT_TRUE(w.StepUntil([&] { return m->IsInTimedMovement; }, 40));
    w.h.StepPhysics(30);
    EXPECT_NE(w.At(m), before);
    EXPECT_EQ(State(*m), StateID::FollowingPath);

    Mosquito* dead = w.Make({30, 6, 0});
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(dead);
    dead->SetHitPoints(0);
    dead->GetGameObject()->SendMessage("CheckpointActivation");
    w.h.Step();
    EXPECT_EQ(handle.Get(), nullptr);
}

// Hits 0.3 s apart at the least; each re-enters the damaged state, which returns to the chase
// after 0.4 s; the killing hit drops 3 souls, raises the death event and the body is removed
// 1.5 s later without a fade.
TEST(Mosquito, TakesHitsWithACooldownAndDies) {
    MosquitoWorld w;
    w.PutHero({20, 2, 0});
    Mosquito* m = w.Make({24, 5, 0});
    m->ApplyDamageWithDelay(1, 0);  // dormant: only the cooldown stamp
    w.h.StepPhysics(2);
    EXPECT_EQ(m->HitPoints(), 2);
    w.Wake(m);
    w.h.StepSeconds(0.4f);
    m->ApplyDamageWithDelay(1, 0.1f);
    w.h.StepSeconds(0.05f);
    EXPECT_EQ(m->HitPoints(), 2) << "not before the delay";
    m->ApplyDamageWithDelay(1, 0);  // within 0.3 s: dropped
    w.h.StepSeconds(0.1f);
    EXPECT_EQ(State(*m), StateID::Dmg);
    EXPECT_EQ(m->HitPoints(), 1);
    EXPECT_EQ(Animation(*m), "6.Damage");
    EXPECT_EQ(w.Count("Damage_"), 1);
    ASSERT_TRUE(w.StepUntil([&] { return State(*m) == StateID::ChasingPlayer; }, 30));

    int died = 0;
    NPCDiedCounter counter(died);
    engine::Handle<game::NPC> handle = static_cast<game::NPC*>(m);
    m->ApplyDamageWithDelay(1, 0);
    w.h.StepPhysics(1);
    EXPECT_EQ(m->HitPoints(), 0);
    EXPECT_FALSE(m->IS_ALIVE);
    EXPECT_EQ(Animation(*m), "7.Death");
    EXPECT_EQ(w.Count("Death"), 1);
    EXPECT_EQ(w.Souls(), 3);
    EXPECT_EQ(died, 1);
    for (engine::Collider2D* c : m->GetGameObject()->GetComponents<engine::Collider2D>())
        EXPECT_FALSE(c->Enabled());
    m->ApplyDamageWithDelay(1, 0);
    w.h.StepSeconds(1.3f);
    ASSERT_NE(handle.Get(), nullptr);
    EXPECT_EQ(State(*m), StateID::Dmg) << "a dead mosquito stays in the damaged state";
    EXPECT_EQ(died, 1);
    EXPECT_EQ(m->AnimationSystem->GetComponent<engine::MeshRenderer>()
                  ->GetMaterial()
                  ->GetColor("_Color")
                  .a,
              1)
        << "no fade";
    w.h.StepSeconds(0.3f);
    EXPECT_EQ(handle.Get(), nullptr);
}

}  // namespace
