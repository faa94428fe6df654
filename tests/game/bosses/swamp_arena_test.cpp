#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/image.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/spit_on_platform.hpp"
#include "game/bosses/swamp_boss.hpp"
#include "game/bosses/swamp_boss_arena.hpp"
#include "game/bosses/village_boss_weapons.hpp"
#include "game/enemies/bee/bee.hpp"
#include "game/foundation/music_object.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/world/camera_follow_square.hpp"
#include "tests/game/bosses/arena_fixture.hpp"

namespace game::boss_test {
namespace {

using B = SwampBoss;
using engine::Vector3;

const Vector3 kFirst(34, 2.05f, 0);
const Vector3 kSecond(29, 2.05f, 0);
const Vector3 kThird(24, 2.05f, 0);
const Vector3 kOnTheGround(20, 2.9f, 0);
const Vector3 kOnTheLedge(20.5f, 6.9f, 0);

// An attack animation that started on the boss's base or bee track, at game time `at`.
struct Started {
    std::string name;
    int track;
    float at;
};

// The shipped arena "SwampBossArena", loaded headless at 30 frames a second; the boss's sound
// requests and the animations it starts are recorded.
class SwampArenaTest : public ::testing::Test {
  public:
    SwampArenaTest()
        : h({.assetsDirectory = PLATFORMER_ASSETS_DIR}), input(engine::ScriptedInput::Install()) {
        engine::AudioModule::Install({.openDevice = false});
        h.GetEngine().SetScreenSize(1920, 1080);
        EXPECT_TRUE(h.GetEngine().Scenes().LoadSceneNow("SwampBossArena"));
        B* boss = Boss();
        if (boss == nullptr) return;
        boss->SoundEvent().AddListener(
            [this](const std::string& clip, bool, int, int) { sounds.push_back(clip); }, boss);
        boss->SoundLoopEvent().AddListener(
            [this](const std::string& clip, bool on) { loops.push_back(clip + (on ? "+" : "-")); },
            boss);
        h.Step();
        boss->AnimationSystem->State()->Start.Add([this](engine::TrackEntry* e) {
            if (e != nullptr && !e->IsEmptyAnimation() && e->TrackIndex() < B::HitTrack)
                started.push_back({e->AnimationName(), e->TrackIndex(), engine::Time::GameTime()});
        });
    }

    B* Boss() const {
        engine::GameObject* o = ArenaTest::FindAny("SwampBoss");
        return o != nullptr ? o->GetComponent<B>() : nullptr;
    }
    SwampBossActivationTrigger* Trigger() const {
        engine::GameObject* o = ArenaTest::FindAny("SwampBossTrigger");
        return o != nullptr ? o->GetComponent<SwampBossActivationTrigger>() : nullptr;
    }
    FSMCharacterControl* Hero() const { return FSMCharacterControl::Instance.Get(); }
    UIController* Hud() const { return UIController::Instance.Get(); }
    Vector3 At() const { return Boss()->GetTransform()->Position(); }
    float Fill() const {
        const UIController* hud = Hud();
        return hud != nullptr && hud->BossHpIndicatorImage ? hud->BossHpIndicatorImage->FillAmount()
                                                           : -1.0f;
    }
    bool PartOn(const char* name) const {
        return ArenaTest::FindAny(name)->GetComponent<engine::BoxCollider2D>()->Enabled();
    }
    std::string Track(int track) const {
        const engine::TrackEntry* e = Boss()->AnimationSystem->State()->GetCurrent(track);
        return e != nullptr && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
    }
    int Count(const std::string& clip) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), clip));
    }
    // Living copies made from a template (the template itself is switched off).
    static std::vector<engine::GameObject*> CopiesOf(const std::string& name) {
        std::vector<engine::GameObject*> copies;
        for (const auto& o : engine::Engine::Current().Objects()) {
            const std::string& n = o->Name();
            const bool copy = n == name || n.rfind(name + "(", 0) == 0;
            if (o->IsAlive() && copy && o->ActiveSelf()) copies.push_back(o.get());
        }
        return copies;
    }
    static int Copies(const std::string& name) { return static_cast<int>(CopiesOf(name).size()); }
    std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const auto& e : h.Log().Entries()) {
            if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
        }
        return errors;
    }

    bool StepUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / h.FrameDelta()) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            h.Step();
        }
        return done();
    }
    // Walks the hero right (scripted input) until the trigger fires; returns the game time of
    // the boss's activation.
    float WalkIntoArena() {
        input.SetAxis("Horizontal", 1);
        const bool fired = StepUntil([this] { return Boss()->_activated; }, 6);
        input.ClearAxis("Horizontal");
        EXPECT_TRUE(fired);
        return Boss()->LastGasAttackTime;
    }
    void PlaceHero(Vector3 at) {
        Hero()->GetTransform()->SetPosition(at);
        h.Step();
    }
    // Any hit kills a bee: the ones the boss has sent so far.
    static void SwatBees() {
        for (engine::GameObject* bee : CopiesOf("Bee")) {
            if (auto* b = bee->GetComponent<game::Bee>()) b->ApplyDamageWithDelay(1, 0);
        }
    }
    // A counted hit as soon as the boss takes one (not attacking, out of its cooldown); the bees
    // it sends are swatted on the way.
    void Hit(int damage) {
        ASSERT_TRUE(StepUntil(
            [&] {
                SwatBees();
                const int before = Boss()->_hitsGot;
                Boss()->ApplyDamageWithDelay(damage, 0);
                return Boss()->_hitsGot > before;
            },
            20));
    }
    std::vector<Started> Attacks(const std::string& part) const {
        std::vector<Started> out;
        for (const Started& s : started)
            if (s.name.find(part) != std::string::npos) out.push_back(s);
        return out;
    }

    engine::testing::Harness h;
    engine::ScriptedInput& input;
    std::vector<std::string> sounds;
    std::vector<std::string> loops;
    std::vector<Started> started;
};

// What a level opened directly (no game manager) logs; the arena itself logs nothing.
const std::vector<std::string> kOpenedDirectly = {
    "UIController.SetterChapter: there is no game manager; that step is skipped"};

TEST_F(SwampArenaTest, WalkingInStartsTheFightTheArenaAnimationAndTheRise) {
    EXPECT_EQ(Errors(), kOpenedDirectly);
    ASSERT_NE(Boss(), nullptr);
    engine::GameObject* trigger = Trigger()->GetGameObject();
    engine::Animator* animator = Trigger()->Animator.Get();
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::Idle);
    EXPECT_FALSE(Boss()->BodyCol->Enabled());
    EXPECT_TRUE(loops.empty());
    h.Step();  // the "Idle" loop comes one frame after the start
    EXPECT_EQ(loops, (std::vector<std::string>{"Idle+"}));
    EXPECT_FALSE(animator->Enabled());
    EXPECT_FALSE(ArenaTest::FindAny("BossHpHolder")->ActiveSelf());
    EXPECT_FALSE(ArenaTest::FindAny("Bubbles")->ActiveSelf());
    h.StepSeconds(6);
    EXPECT_TRUE(Attacks("attack").empty());  // nothing attacks before the fight

    const float t0 = WalkIntoArena();
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::FightState1);
    EXPECT_TRUE(Boss()->BodyCol->Enabled());
    EXPECT_EQ(Boss()->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(Count("In"), 1);
    EXPECT_TRUE(ArenaTest::FindAny("BossHpHolder")->ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_NEAR(Hero()->StartPosition.x, Hero()->GetTransform()->Position().x, 0.5f);
    EXPECT_TRUE(ArenaTest::FindAny("Bubbles")->ActiveSelf());
    EXPECT_EQ(engine::Camera::Main()->GetTransform()->Parent(), animator->GetTransform());
    EXPECT_TRUE(animator->Enabled());
    EXPECT_EQ(animator->RuntimeAnimatorController().Path(), "world/swamp_arena_started");
    h.Step();
    EXPECT_EQ(trigger->GetComponent<engine::BoxCollider2D>(), nullptr);  // it fires once
    EXPECT_EQ(animator->CurrentStateName(), "Rise");
    EXPECT_NEAR(Hero()->Velocity.y, 0, 1e-3f);

    // The rise: straight up out of the swamp in 0.75 s, without attacks meanwhile.
    EXPECT_TRUE(Boss()->IsInTimedMovement);
    EXPECT_NEAR(At().x, kFirst.x, 1e-4f);
    EXPECT_LT(At().y, kFirst.y);
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 1));
    EXPECT_NEAR(engine::Time::GameTime() - t0, B::FirstMoveTime, 0.05f);
    EXPECT_EQ(At(), kFirst);
    EXPECT_GT(Boss()->GetTransform()->LocalScale().x, 0);  // it faces left, at the hero

    // The arena animation's events shake the camera; a second in, the stage helper is on and
    // the animator stops.
    EXPECT_GT(CameraFollowSquare::Instance->startAmount, 5);
    auto* stage = ArenaTest::FindAny("Stage")->GetComponent<BossStageHelper>();
    EXPECT_FALSE(stage->Enabled());
    h.StepSeconds(0.3f);
    EXPECT_TRUE(stage->Enabled());
    EXPECT_FALSE(animator->Enabled());
    EXPECT_EQ(Errors(), kOpenedDirectly);
}

// First stage: gas 4 s after the fight starts, then the chain as soon as its 6 s have passed,
// towards the hero's side (the gas ends at 6 s: both timers have run out, and the chain wins).
TEST_F(SwampArenaTest, TheFirstStageGasesAtFourAndChainsAtSixSeconds) {
    const float t0 = WalkIntoArena();
    PlaceHero(kOnTheGround);
    h.StepSeconds(15);
    const std::vector<Started> attacks = Attacks("attack");
    ASSERT_GE(attacks.size(), 3u);
    EXPECT_EQ(attacks[0].name, "attack_smoke_cross");
    EXPECT_NEAR(attacks[0].at - t0, 4, 0.05f);
    EXPECT_EQ(attacks[1].name, B::ChainLeftAnimation);
    EXPECT_NEAR(attacks[1].at - t0, 6, 0.05f);
    EXPECT_EQ(attacks[2].name, "attack_smoke_all");
    EXPECT_NEAR(attacks[2].at - t0, 10, 0.1f);
    EXPECT_EQ(Count("Cross"), 1);
    EXPECT_EQ(Count("Chain"), 2);  // the second at 13.4 s, 6 s after the first ended
    EXPECT_EQ(Count("CircleSingle"), 1);
}

// A hero 1.5 or more above the body is never chained in the first stage: the gas takes the
// turns as its timer allows.
TEST_F(SwampArenaTest, TheFirstStageNeverChainsAHeroOnTheLedge) {
    const float t0 = WalkIntoArena();
    PlaceHero(kOnTheLedge);
    h.StepSeconds(17);
    EXPECT_TRUE(Attacks("_new").empty());
    const std::vector<Started> gas = Attacks("smoke");
    ASSERT_EQ(gas.size(), 3u);
    EXPECT_NEAR(gas[0].at - t0, 4, 0.05f);
    EXPECT_NEAR(gas[1].at - t0, 10, 0.1f);
    EXPECT_EQ(gas[2].name, "attack_smoke_one_by_one");
    EXPECT_NEAR(gas[2].at - t0, 16, 0.15f);
    EXPECT_EQ(Count("Circle"), 1);
}

// The hurting colliders follow the skeleton's events: the gas from "gas_active" to the end of
// the gas, a left chain's parts (the crossed "Right" ones) from "chain_hit" to "chain_off".
TEST_F(SwampArenaTest, TheAttacksSwitchTheirHurtingPartsOnTheirEvents) {
    const float t0 = WalkIntoArena();
    PlaceHero(kOnTheGround);
    ASSERT_TRUE(StepUntil([&] { return !Attacks("smoke").empty(); }, 5));
    EXPECT_EQ(Boss()->AdditionalAnimationSystem->State()->GetCurrent(0)->AnimationName(),
              "attack_smoke_cross");
    EXPECT_FALSE(PartOn("Gas near"));
    h.StepSeconds(0.7f);
    EXPECT_TRUE(PartOn("Gas near") && PartOn("Gas far"));
    EXPECT_FALSE(Boss()->_idle);
    ASSERT_TRUE(StepUntil([&] { return !Attacks("_new").empty(); }, 2));
    EXPECT_FALSE(PartOn("Gas near") || PartOn("Gas far"));
    EXPECT_EQ(Boss()->CurrentGasI, 1);
    EXPECT_NEAR(Boss()->LastGasAttackTime - t0, 6, 0.05f);
    h.StepSeconds(0.6f);
    EXPECT_TRUE(PartOn("Chain to the left"));
    EXPECT_FALSE(PartOn("Chain to the right"));
    h.StepSeconds(0.5f);
    EXPECT_FALSE(PartOn("Chain to the left"));
    // Back to idle: the pulse and the "Ready" loop run until the next attack.
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsAttacking; }, 1));
    h.Step(3);
    EXPECT_TRUE(Boss()->_idle);
    EXPECT_GT(Boss()->BossMaterial->GetColor("_Black").r, 0);
    EXPECT_EQ(loops.back(), "Ready+");
    // A hero on the boss's right is chained to the right, with the other parts.
    PlaceHero({38, 2.9f, 0});
    ASSERT_TRUE(StepUntil([&] { return Attacks("_new").size() == 2; }, 12));
    EXPECT_EQ(Attacks("_new")[1].name, B::ChainRightAnimation);
    EXPECT_EQ(Boss()->BossMaterial->GetColor("_Black"), engine::Color(0, 0, 0, 1));
    EXPECT_EQ(loops.back(), "Ready-");
    h.StepSeconds(0.6f);
    EXPECT_TRUE(PartOn("Chain to the right"));
    EXPECT_FALSE(PartOn("Chain to the left"));
}

// Hits count only between attacks, once per 0.4 s, after the fight has started; every third
// counted hit sends a bee, which holds off hits until it ends and restarts the chain timer.
TEST_F(SwampArenaTest, HitsCountBetweenAttacksAndEveryThirdSendsABee) {
    Boss()->ApplyDamageWithDelay(5, 0);
    EXPECT_EQ(Boss()->HitPoints(), 30);  // not yet activated
    WalkIntoArena();
    PlaceHero({6, 2.9f, 0});
    // During the rise hits count: at 0, 0.25 and 0.35 s only the first.
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Track(B::HitTrack), B::HitAnimation);
    h.StepSeconds(0.25f);
    Boss()->ApplyDamageWithDelay(1, 0);
    h.StepSeconds(0.1f);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), 29);
    EXPECT_EQ(Count("Hurt_"), 1);
    EXPECT_EQ(Track(B::HitTrack), "");  // the hit animation ended and cleared its track
    EXPECT_FLOAT_EQ(Fill(), 29.0f / 30.0f);

    Hit(1);
    EXPECT_EQ(Count("Insect"), 0);
    Hit(1);  // the third
    EXPECT_TRUE(Boss()->IsAttacking);
    EXPECT_EQ(Track(B::BeeTrack), B::BeeAnimation);
    EXPECT_EQ(Count("Insect"), 2);  // the hit's and the animation's
    h.StepSeconds(0.5f);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), 27);  // blocked while the bee attack runs
    // The bee enemy, in front of the boss, out of "Bees from" and after the hero at once.
    const Vector3 from = ArenaTest::FindAny("Bees from")->GetTransform()->Position();
    ASSERT_EQ(Copies("Bee"), 1);
    engine::GameObject* bee = CopiesOf("Bee")[0];
    ASSERT_NE(bee->GetComponent<game::Bee>(), nullptr);
    const Vector3 at = bee->GetTransform()->Position();
    const Vector3 hero = Hero()->GetTransform()->Position();
    EXPECT_EQ(at.z, from.z - 3);
    EXPECT_LT(engine::Vector2::Distance({at.x, at.y}, {hero.x, hero.y}),
              engine::Vector2::Distance({from.x, from.y}, {hero.x, hero.y}));
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsAttacking; }, 1));
    EXPECT_EQ(Track(B::BeeTrack), "");
    EXPECT_NEAR(Boss()->LastChainAttackTime, engine::Time::GameTime(), 0.05f);
    EXPECT_EQ(Track(B::BaseTrack), B::IdleAnimation);
}

// The marks: below two thirds the boss grows, moves to its second position in 1 s and fights
// in the second stage, where it chains a hero on the ledge too; below one third the same to
// the third position. The HUD takes a snapshot at each mark; the gas keeps its rotation.
TEST_F(SwampArenaTest, TheStagesChangeAtTheTwoMarksWithTheirMovesAndSnapshots) {
    WalkIntoArena();
    PlaceHero(kOnTheLedge);
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 1));
    for (int i = 0; i < 10; ++i) Hit(1);
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::FightState1);  // 20/30 is above the mark
    EXPECT_FALSE(ArenaTest::FindAny("FirstMark")->ActiveSelf());
    Hit(1);
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::FightState2);
    EXPECT_TRUE(ArenaTest::FindAny("FirstMark")->ActiveSelf());  // the HUD's snapshot
    EXPECT_EQ(Count("Grow"), 1);
    EXPECT_TRUE(Boss()->IsInTimedMovement);
    const float moved = engine::Time::GameTime();
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 2));
    EXPECT_NEAR(engine::Time::GameTime() - moved, B::StageMoveTime, 0.05f);
    EXPECT_EQ(At(), kSecond);
    EXPECT_GT(Boss()->GetTransform()->LocalScale().x, 0);

    // The second stage chains a hero whatever his height.
    const std::size_t before = Attacks("_new").size();
    ASSERT_TRUE(StepUntil([&] { return Attacks("_new").size() > before; }, 12));

    while (Boss()->HitPoints() > 10) Hit(1);
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::FightState2);
    EXPECT_FALSE(ArenaTest::FindAny("SecondMark")->ActiveSelf());
    Hit(1);
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::FightState3);
    EXPECT_TRUE(ArenaTest::FindAny("SecondMark")->ActiveSelf());
    EXPECT_EQ(Count("Grow"), 2);
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 2));
    EXPECT_EQ(At(), kThird);
    h.StepSeconds(12);
    std::vector<std::string> gas;
    for (const Started& s : Attacks("smoke")) gas.push_back(s.name);
    ASSERT_GE(gas.size(), 4u);
    for (std::size_t i = 0; i < gas.size(); ++i)
        EXPECT_EQ(gas[i], Boss()->GasAttacks[static_cast<int>(i % 3)]) << i;
}

TEST_F(SwampArenaTest, OneHeavyHitCrossesBothMarks) {
    WalkIntoArena();
    PlaceHero({6, 2.9f, 0});
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 1));
    Hit(21);
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::FightState3);
    EXPECT_EQ(Count("Grow"), 2);
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 2));
    EXPECT_EQ(At(), kThird);
}

// Killed in the second stage, the hero is back at the stage's snapshot: the boss stands at its
// second position with the hit points of the mark, idle, with fresh timers, no bee and no
// hurting part on; its stage stays.
TEST_F(SwampArenaTest, ADeathRestoresTheStage) {
    WalkIntoArena();
    PlaceHero({6, 2.9f, 0});
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 1));
    while (Boss()->fsm.CurrentStateID() != StateID::FightState2) Hit(1);
    const int atMark = Boss()->HitPoints();  // the HUD's snapshot came with the same hit
    const int bees = Copies("Bee");
    Hit(1);
    ASSERT_EQ(Boss()->_hitsGot % 3, 0);
    ASSERT_TRUE(StepUntil([&] { return Copies("Bee") == bees + 1; }, 1));
    ASSERT_LT(Boss()->HitPoints(), atMark);

    // Into the chain's and the gas's reach until the hero has lost both lives.
    int restored = 0;
    int deaths = 0;
    Hero()->OnPlayerDiedDelegate.Add([&] { ++deaths; });
    PlaceHero({25, 2.9f, 0});
    ASSERT_TRUE(StepUntil(
        [&] {
            restored += Boss()->HitPoints() == atMark;
            return restored > 0;
        },
        60));
    EXPECT_EQ(deaths, 1);
    h.Step();
    EXPECT_EQ(Boss()->fsm.CurrentStateID(), StateID::FightState2);
    EXPECT_EQ(At(), kSecond);
    EXPECT_FALSE(Boss()->IsAttacking);
    EXPECT_FALSE(Boss()->IsInTimedMovement);
    EXPECT_EQ(Copies("Bee"), 0);
    EXPECT_FALSE(PartOn("Chain to the left") || PartOn("Gas near") || PartOn("Gas far"));
    EXPECT_EQ(Track(B::BaseTrack), B::IdleAnimation);
    EXPECT_NEAR(Boss()->LastChainAttackTime, engine::Time::GameTime(), 0.1f);
    EXPECT_FLOAT_EQ(Fill(), static_cast<float>(atMark) / 30.0f);
}

// A restore before the fight also puts the boss at its first position.
TEST_F(SwampArenaTest, ARestoreBeforeTheFightPutsTheBossAtItsFirstPosition) {
    Boss()->CheckpointActivation();
    EXPECT_EQ(At(), kFirst);
    EXPECT_FALSE(Boss()->_activated);
}

// The killing hit raises OnBossDied once and leaves the bar; the end of "death" shows the win
// screen with three stars.
TEST_F(SwampArenaTest, TheDeathWinsWithThreeStars) {
    int died = 0;
    WalkIntoArena();
    Boss()->OnBossDiedDelegate.Add([&] { ++died; });
    PlaceHero({6, 2.9f, 0});
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 1));
    while (Boss()->HitPoints() > 2) Hit(1);
    const float fill = Fill();
    Hit(5);
    EXPECT_EQ(died, 1);
    EXPECT_FALSE(Boss()->IS_ALIVE);
    EXPECT_FLOAT_EQ(Fill(), fill);
    EXPECT_EQ(Track(B::BaseTrack), B::DeathAnimation);
    EXPECT_EQ(Count("Death"), 1);
    h.StepSeconds(0.5f);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), -3);
    ASSERT_TRUE(StepUntil([&] { return Hud()->CurrentState() == InGameMenuStates::WinScreen; }, 3));
    EXPECT_EQ(died, 1);
    EXPECT_EQ(ShownWinStars(), 3);
}

// A hero who stands in slowing dirt gets a hand a little after 5 s, below his feet; it grabs
// between its events and is gone at the end of its animation. Stepping out resets the count.
TEST_F(SwampArenaTest, TheDirtHandComesForAHeroWhoStaysInTheDirt) {
    PlaceHero({15, 2.9f, 0});
    ASSERT_TRUE(
        StepUntil([&] { return Hero()->CurrentStateID() == StateID::CharacterSlowingDirt; }, 1));
    const float entered = engine::Time::GameTime();
    h.StepSeconds(4.5f);
    PlaceHero({6, 2.9f, 0});  // out and in again: the count starts over
    PlaceHero({15, 2.9f, 0});
    ASSERT_TRUE(
        StepUntil([&] { return Hero()->CurrentStateID() == StateID::CharacterSlowingDirt; }, 1));
    const float again = engine::Time::GameTime();
    ASSERT_TRUE(StepUntil([&] { return Copies("DirtHand") == 1; }, 6));
    EXPECT_GT(engine::Time::GameTime() - entered, 9);
    EXPECT_NEAR(engine::Time::GameTime() - again, Boss()->DirtHandDelay, 0.1f);
    engine::GameObject* hand = CopiesOf("DirtHand")[0];
    const Vector3 feet = Hero()->GetTransform()->Position();
    EXPECT_NEAR(hand->GetTransform()->Position().x, feet.x, 1e-4f);
    EXPECT_NEAR(hand->GetTransform()->Position().y, feet.y - 0.25f, 0.05f);
    auto* grab = hand->GetComponent<DirtHand>()->Collider.Get();
    EXPECT_FALSE(grab->Enabled());
    h.StepSeconds(0.5f);
    EXPECT_TRUE(grab->Enabled());
    h.StepSeconds(0.5f);
    EXPECT_FALSE(grab->Enabled());
    const engine::Handle<engine::GameObject> watched = hand;
    h.StepSeconds(0.4f);
    EXPECT_EQ(watched.Get(), nullptr);
}

// The hero's sword reaches the boss through its body collider, which is off until the fight.
TEST_F(SwampArenaTest, TheSwordHurtsTheBossOnceTheFightHasStarted) {
    const auto swing = [&] {
        input.HoldButton("Sword");
        h.Step();
        input.ReleaseButton("Sword");
        h.StepSeconds(0.6f);
    };
    Boss()->GetTransform()->SetPosition(kFirst);
    PlaceHero({31.6f, 2.9f, 0});
    swing();
    EXPECT_EQ(Boss()->HitPoints(), 30);
    PlaceHero({6, 2.9f, 0});
    WalkIntoArena();
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsInTimedMovement; }, 1));
    PlaceHero({31.6f, 2.9f, 0});
    swing();
    EXPECT_EQ(Boss()->HitPoints(), 29);
    EXPECT_EQ(Count("Hurt_"), 1);
    // Nothing in the arena logs during a fight.
    for (const auto& e : h.Log().Entries())
        EXPECT_TRUE(e.level == engine::LogLevel::Info || e.text == kOpenedDirectly[0]) << e.text;
}

// A boss without gas attacks or bee template: each is logged once, and the fight runs on with
// the chains and the bee attack's animation.
TEST_F(SwampArenaTest, ABossWithoutGasOrBeesLogsOnceAndStillFights) {
    Boss()->GasAttacks = {};
    Boss()->BeeTemplate = {};
    const std::size_t before = Errors().size();
    const float t0 = WalkIntoArena();
    PlaceHero(kOnTheGround);
    h.StepSeconds(8);
    ASSERT_EQ(Attacks("attack").size(), 1u);
    EXPECT_EQ(Attacks("attack")[0].name, B::ChainLeftAnimation);
    EXPECT_NEAR(Attacks("attack")[0].at - t0, 6, 0.05f);
    PlaceHero({6, 2.9f, 0});
    for (int i = 0; i < 3; ++i) Hit(1);
    ASSERT_TRUE(StepUntil([&] { return !Boss()->IsAttacking; }, 2));
    EXPECT_EQ(Copies("Bee"), 0);
    std::vector<std::string> errors = Errors();
    errors.erase(errors.begin(), errors.begin() + static_cast<long>(before));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "SwampBoss: SwampBoss: it has no GasAttacks; it breathes no gas",
                          "SwampBoss: SwampBoss: no bee template or no BeesFrom; no bee comes"}));
}

TEST_F(SwampArenaTest, OnlyTheHeroStartsTheFight) {
    engine::GameObject* stranger = h.Create("Stranger");
    auto* box = stranger->AddComponent<engine::BoxCollider2D>();
    Trigger()->OnTriggerEnter2D(box);
    h.Step();
    EXPECT_FALSE(Boss()->_activated);
    EXPECT_NE(Trigger()->GetComponent<engine::BoxCollider2D>(), nullptr);
    WalkIntoArena();
}

// The spit blob, made at the hero's feet as the dark-wood boss does: it takes the hero over at
// the first touch of his body, and the third sword contact frees him; the first two play "hit".
TEST_F(SwampArenaTest, TheSpitBlobHoldsTheHeroUntilTheThirdSwordContact) {
    PlaceHero({6, 2.9f, 0});
    h.StepSeconds(0.5f);
    auto source = engine::Resources::LoadTemplate("Enemies/SpitOnPlatform");
    ASSERT_TRUE(source);
    engine::GameObject* blob = engine::Instantiate(*source, Hero()->GetTransform());
    blob->GetTransform()->SetLocalPosition({0, -0.75f, -1});
    auto* spit = blob->GetComponent<spit_on_platform>();
    std::vector<std::string> played;
    h.Step();
    spit->AnimationSystem->State()->Start.Add([&](engine::TrackEntry* e) {
        if (e != nullptr && !e->IsEmptyAnimation()) played.push_back(e->AnimationName());
    });
    ASSERT_TRUE(StepUntil([&] { return Hero()->CurrentStateID() == StateID::CharacterSpit; }, 1));
    EXPECT_EQ(Hero()->Spit.Get(), blob);
    input.SetAxis("Horizontal", 1);
    h.StepSeconds(0.5f);
    input.ClearAxis("Horizontal");
    EXPECT_NEAR(Hero()->GetTransform()->Position().x, 6, 0.05f);  // held in place

    const engine::Handle<engine::GameObject> watched = blob;
    for (int swing = 1; swing <= 3; ++swing) {
        SCOPED_TRACE(swing);
        input.HoldButton("Sword");
        h.Step();
        input.ReleaseButton("Sword");
        ASSERT_TRUE(StepUntil([&] { return spit->_hitPoints == 3 - swing; }, 1));
        h.StepSeconds(0.4f);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"hit", "hit", "disappear"}));
    EXPECT_EQ(Hero()->CurrentStateID(), StateID::CharacterIdle);
    EXPECT_EQ(blob->GetTransform()->Parent(), nullptr);
    EXPECT_FALSE(spit->_alive);
    ASSERT_TRUE(StepUntil([&] { return watched.Get() == nullptr; }, 1));
}

// A lost life frees the hero too, leaving him in his damaged state; a blob touched while the
// hero cannot take the spit holds nothing.
TEST_F(SwampArenaTest, ALostLifeFreesTheHeroFromTheSpitBlob) {
    PlaceHero({6, 2.9f, 0});
    h.StepSeconds(0.5f);
    auto source = engine::Resources::LoadTemplate("Enemies/SpitOnPlatform");
    engine::GameObject* blob = engine::Instantiate(*source, Hero()->GetTransform());
    blob->GetTransform()->SetLocalPosition({0, -0.75f, -1});
    ASSERT_TRUE(StepUntil([&] { return Hero()->CurrentStateID() == StateID::CharacterSpit; }, 1));
    Hero()->Lives -= 1;
    Hero()->SetTransition(Transition::CharacterDmgd);
    h.Step();
    EXPECT_FALSE(blob->GetComponent<spit_on_platform>()->_alive);
    EXPECT_EQ(Hero()->CurrentStateID(), StateID::CharacterDmgd);

    engine::GameObject* late = engine::Instantiate(*source, Hero()->GetTransform());
    late->GetTransform()->SetLocalPosition({0, -0.75f, -1});
    h.StepPhysics(2);
    EXPECT_TRUE(late->GetComponent<spit_on_platform>()->_playerTaken);
    EXPECT_EQ(Hero()->CurrentStateID(), StateID::CharacterDmgd);
}

}  // namespace
}  // namespace game::boss_test
