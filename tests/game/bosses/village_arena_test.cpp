/*
 * Plays the village boss fight from the walk-in to the win screen on the shared arena fixture. A
 * test walks the hero in, which activates the boss object, then advances the simulation with
 * bounded waits until the boss's state machine, a door or the HUD reaches the expected point. The
 * checks read the boss's fields, its animation tracks, the recorded sounds and the logged errors.
 * Waits are asserted rather than expected, because the lines after them make sense only in the
 * state they waited for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/village_boss_weapons.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "tests/game/bosses/arena_fixture.hpp"

namespace game::boss_test {
namespace {

using B = Village_Boss_NPC;

// A track with no entry and a track playing the empty animation both give an empty string, so a
// comparison with a named animation fails readably instead of dereferencing null.
std::string Track(const B* boss, int track) {
    const engine::TrackEntry* e = boss->AnimationSystem->State()->GetCurrent(track);
    return e != nullptr && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
}

// Counts whole-string matches, not prefixes: "Shoot_" matches only an entry that is exactly
// "Shoot_".
int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

// What a level opened directly (no game manager) logs; the arena itself logs nothing.
const std::vector<std::string> kOpenedDirectly = {
    "UIController.SetterChapter: there is no game manager; that step is skipped"};

TEST_F(ArenaTest, WalkingInShutsTheDoorShowsTheBarAndTheBossDrivesIn) {
    EXPECT_EQ(Errors(), kOpenedDirectly);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_FALSE(Boss()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(Door("Arena door")->IsActive);
    EXPECT_FALSE(FindAny("BossHpHolder")->ActiveSelf());

    WalkIntoArena();
    EXPECT_TRUE(Boss()->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(Door("Arena door")->IsActive);
    EXPECT_TRUE(FindAny("BossHpHolder")->ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), 1);
    const engine::Vector3 at = Hero()->GetTransform()->Position();
    EXPECT_NEAR(Hero()->StartPosition.x, at.x, 0.5f);
    h.Step();
    EXPECT_EQ(Zone()->GetComponent<engine::BoxCollider2D>(), nullptr);  // it fires once

    // The boss object is already active here, but its own IsActive flag stays false until
    // ActivationDelay has run; the extra 0.05 s absorbs frame rounding.
    EXPECT_FALSE(Boss()->IsActive);
    h.StepSeconds(B::ActivationDelay + 0.05f);
    EXPECT_TRUE(Boss()->IsActive);
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::Afk);
    EXPECT_EQ(Count(sounds, "In"), 1);
    EXPECT_EQ(Track(Boss(), B::ActionTrack), B::DriveInAnimation);

    HideHero();
    // The boss door shutting marks the end of the drive-in, so position and reveal animation are
    // read at that moment, before the turret state replaces the animation.
    ASSERT_TRUE(StepUntil([&] { return Door("Boss door")->IsActive; }, 10));
    EXPECT_NEAR(Boss()->GetTransform()->Position().x, 42, 0.3f);
    EXPECT_EQ(Track(Boss(), B::ActionTrack), B::RevealAnimation);
    ASSERT_TRUE(
        StepUntil([&] { return Boss()->fsm.CurrentStateID() == StateID::ChasingPlayer; }, 2));
    EXPECT_EQ(Track(Boss(), B::ActionTrack), B::ShootingAnimation);
    EXPECT_EQ(Errors(), kOpenedDirectly);
}

// Stage one: three volleys with pauses, then the reload; no ram whatever RidesCount holds.
TEST_F(ArenaTest, TheFirstStageVolleysThreeTimesThenReloads) {
    WalkIntoArena();
    HideHero();
    ASSERT_TRUE(
        StepUntil([&] { return Boss()->fsm.CurrentStateID() == StateID::ChasingPlayer; }, 12));
    // The third stage has this same value when its rocket starts; in stage one it must change
    // nothing.
    Boss()->RidesCount = 1;
    int shells = 0;
    bool rode = false;
    const bool reloaded = StepUntil(
        [&] {
            // Accumulated with |= because the predicate runs repeatedly: a ram seen on one poll
            // still fails the check below, even if it is over before the reload.
            rode |= Boss()->fsm.CurrentStateID() == StateID::VillageRiding;
            shells = 0;
            for (const auto& o : engine::Engine::Current().Objects())
                shells += o->IsAlive() && o->Name().rfind("Corn shell", 0) == 0 && o->ActiveSelf();
            return Boss()->fsm.CurrentStateID() == StateID::VillageReloading;
        },
        8);
    ASSERT_TRUE(reloaded);
    EXPECT_FALSE(rode);
    EXPECT_EQ(Boss()->ShootCount, 3);
    // During the reload hits count and the boss's own damage is 0; leaving it reverses both, with
    // the damage back at CachedDamage.
    EXPECT_TRUE(Boss()->Vulnarable);
    EXPECT_EQ(Boss()->Damage(), 0);
    EXPECT_EQ(Count(sounds, "Shoot_"), 3);
    EXPECT_EQ(Count(sounds, "Reload_"), 1);
    // The reload ends with its animation: back to the turret, invulnerable, count cleared.
    ASSERT_TRUE(
        StepUntil([&] { return Boss()->fsm.CurrentStateID() == StateID::ChasingPlayer; }, 3));
    EXPECT_FALSE(Boss()->Vulnarable);
    EXPECT_EQ(Boss()->ShootCount, 0);
    EXPECT_EQ(Boss()->Damage(), Boss()->CachedDamage);
}

// The cooldown and the gate: hits at 0, 0.25 and 0.35 s count at 0 and 0.35 s; a hit outside
// the vulnerable moments changes nothing at all.
TEST_F(ArenaTest, HitsCountOnlyWhileVulnerableAndOutsideTheCooldown) {
    WalkIntoArena();
    HideHero();
    h.StepSeconds(1);
    const int hp = Boss()->HitPoints();
    Boss()->ApplyDamageWithDelay(5, 0);
    EXPECT_EQ(Boss()->HitPoints(), hp);
    EXPECT_EQ(Count(sounds, "Hurt_"), 0);

    Boss()->MakeVulnerable();
    Boss()->ApplyDamageWithDelay(1, 0);
    h.StepSeconds(0.25f);
    // This refused hit must not restart the cooldown: the next one comes only 0.1 s later and
    // still counts, being 0.35 s after the first.
    Boss()->ApplyDamageWithDelay(1, 0);
    h.StepSeconds(0.1f);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), hp - 2);
    EXPECT_EQ(Count(sounds, "Hurt_"), 2);
    // The bar shows the share of full health: with 30 hit points, two counted hits give 28/30,
    // about 0.933.
    EXPECT_FLOAT_EQ(Fill(), static_cast<float>(hp - 2) / static_cast<float>(hp));
    EXPECT_EQ(Track(Boss(), B::HitTrack), B::DamageAnimation);
}

// The whole fight: the marks change the cycle, the snapshots are taken there, the rocket rains
// corn, and the killing hit raises OnBossDied once and ends in the win screen with three stars.
TEST_F(ArenaTest, TheStagesChangeAtTheMarksAndTheDeathWinsWithThreeStars) {
    // Compared with 1 right after the killing hit and again at the win screen, so a late second
    // raise fails too.
    int died = 0;
    WalkIntoArena();
    Boss()->OnBossDiedDelegate.Add([&] { ++died; });
    HideHero();
    ASSERT_TRUE(
        StepUntil([&] { return Boss()->fsm.CurrentStateID() == StateID::ChasingPlayer; }, 12));

    // Second stage: the first volley after the mark ends in a ram, which returns to the turret.
    ASSERT_TRUE(FightUntil([&] { return Fill() <= BossKit::SecondStageRatio; }, 30));
    EXPECT_TRUE(FindAny("FirstMark")->ActiveSelf());
    ASSERT_TRUE(
        StepUntil([&] { return Boss()->fsm.CurrentStateID() == StateID::VillageRiding; }, 10));
    // A single volley has led to the ram, where stage one fires three before its reload.
    EXPECT_EQ(Boss()->ShootCount, 1);
    const float stand = Boss()->GetTransform()->Position().x;
    // The ram runs towards smaller x and comes back, so the end position alone would not show that
    // the boss moved; the minimum is sampled on each poll.
    float leftmost = stand;
    ASSERT_TRUE(StepUntil(
        [&] {
            leftmost = std::min(leftmost, Boss()->GetTransform()->Position().x);
            return Boss()->fsm.CurrentStateID() != StateID::VillageRiding;
        },
        30));
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::ChasingPlayer);
    EXPECT_LT(leftmost, 16.5f);
    EXPECT_NEAR(Boss()->GetTransform()->Position().x, stand, 0.1f);
    EXPECT_EQ(Count(sounds, "Ride_"), 1);

    // Third stage: volley, ram, rocket with the corn shower, ram, volley, reload.
    ASSERT_TRUE(FightUntil([&] { return Fill() <= BossKit::ThirdStageRatio; }, 60));
    EXPECT_TRUE(FindAny("SecondMark")->ActiveSelf());
    ASSERT_TRUE(
        StepUntil([&] { return Boss()->fsm.CurrentStateID() == StateID::VillageRocket; }, 40));
    // The ram before the rocket is already counted; the one after it brings the count to 2 as soon
    // as its state is seen.
    EXPECT_EQ(Boss()->RidesCount, 1);
    ASSERT_TRUE(StepUntil([&] { return Boss()->Vulnarable; }, 3));
    EXPECT_TRUE(FindAny("Corn rain")->ActiveSelf());
    // Taken once the vulnerable window is open, so the difference below covers only bombs from
    // then until the next ram.
    const int bombsBefore = Count(sounds, "Bomb_");
    ASSERT_TRUE(
        StepUntil([&] { return Boss()->fsm.CurrentStateID() == StateID::VillageRiding; }, 8));
    EXPECT_EQ(Count(sounds, "Bomb_") - bombsBefore, 3);
    EXPECT_FALSE(FindAny("Corn rain")->ActiveSelf());
    EXPECT_FALSE(Boss()->Vulnarable);
    EXPECT_EQ(Boss()->RidesCount, 2);
    ASSERT_TRUE(
        StepUntil([&] { return Boss()->fsm.CurrentStateID() != StateID::VillageRiding; }, 30));
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::ChasingPlayer);

    // The killing hit.
    ASSERT_TRUE(FightUntil([&] { return Boss()->HitPoints() <= 0; }, 60));
    EXPECT_EQ(died, 1);
    EXPECT_EQ(Track(Boss(), B::ActionTrack), B::DeathAnimation);
    // The hit reaction and the death animation are on separate tracks, so the killing blow shows
    // both at once.
    EXPECT_EQ(Track(Boss(), B::HitTrack), B::DamageAnimation);
    // The death sound is delayed: none at the killing hit, exactly one 1.05 s later.
    const int deathSounds = Count(sounds, "Death");
    EXPECT_EQ(deathSounds, 0);
    h.StepSeconds(1.05f);
    EXPECT_EQ(Count(sounds, "Death"), 1);
    ASSERT_TRUE(StepUntil([&] { return Hud()->CurrentState() == InGameMenuStates::WinScreen; }, 5));
    EXPECT_EQ(died, 1);
    EXPECT_EQ(ShownWinStars(), 3);
}

}  // namespace
}  // namespace game::boss_test
