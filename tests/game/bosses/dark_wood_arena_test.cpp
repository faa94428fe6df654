#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/skin.hpp"
#include "engine/skeleton/slot.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/dark_wood_boss.hpp"
#include "game/bosses/dark_wood_boss_arena.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/sword_controller.hpp"
#include "tests/game/bosses/boss_scene_fixture.hpp"

namespace game::boss_test {
namespace {

using B = DarkWoodBoss;

int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

std::string Playing(engine::SkeletonAnimation* skeleton) {
    const engine::TrackEntry* e = skeleton->State()->GetCurrent(0);
    return e != nullptr && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
}

class DarkWoodArenaTest : public BossSceneTest {
  public:
    DarkWoodArenaTest() : BossSceneTest("DarkWoodBossArena") {
        if (B* boss = Boss()) {
            boss->SoundEvent().AddListener(
                [this](const std::string& clip, bool, int, int) { sounds.push_back(clip); }, boss);
            boss->OnBossDiedDelegate.Add([this] { ++died; });
        }
    }

    B* Boss() const { return Find<B>("DarkWoodBoss"); }
    DarkWoodBossFightZone* Zone() const {
        return Find<DarkWoodBossFightZone>("DarkWoodBossFightZone");
    }
    PlatformAdditional* Link(int i) const { return Boss()->PlatformAdditionals[i].Get(); }
    engine::Animator* Levitator(int i) const { return Boss()->PlatformAnimators[i].Get(); }
    StateID Stage() const { return Boss()->fsm.CurrentStateID(); }
    std::string Animation() const { return Playing(Boss()->AnimationSystem.Get()); }

    void WalkIn() {
        ASSERT_TRUE(WalkRightUntil([this] { return Zone()->_isActivated; }, 6));
    }
    // Into the arena and onto platform `i` once the fight runs.
    void StartFightOn(int i) {
        WalkIn();
        h.StepSeconds(DarkWoodBossFightZone::EnableDelay + 0.1f);  // the platforms are in
        StandOn(i);
        ASSERT_TRUE(StepUntil([this] { return Boss()->_activated; }, 2));
    }
    void StandOn(int i) {
        const engine::Vector3 p = Link(i)->GetTransform()->Position();
        Hero()->GetTransform()->SetPosition({p.x, p.y + 1.2f, 0});
        ASSERT_TRUE(StepUntil([&] { return Boss()->PlayerCurrentlyOn == i; }, 1));
    }
    // Off every platform, back on the ledge: the boss keeps striking the last platform.
    void StepAside() {
        Hero()->GetTransform()->SetPosition({4, 5, 0});
        h.Step(3);
    }
    // The next attack's animation, once it starts.
    std::string NextAttack(float seconds = 6) {
        StepUntil([this] { return !Boss()->IsAttacking; }, seconds);
        if (!StepUntil([this] { return Boss()->IsAttacking; }, seconds)) return "none";
        return Animation();
    }
    bool FightUntil(const std::function<bool()>& done, float seconds) {
        return BossSceneTest::FightUntil(Boss(), &Boss()->Vulnarable, done, seconds);
    }

    std::vector<std::string> sounds;
    int died = 0;
};

// What a level opened directly (no game manager) logs; the arena itself logs nothing.
const std::vector<std::string> kOpenedDirectly = {
    "UIController.SetterChapter: there is no game manager; that step is skipped"};

TEST_F(DarkWoodArenaTest, TheEntryFliesThePlatformsInShowsTheBarAndStartsTheBossLater) {
    EXPECT_EQ(Errors(), kOpenedDirectly);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_EQ(Stage(), StateID::Idle);
    EXPECT_EQ(Animation(), "idle");
    EXPECT_FALSE(FindAny("BossHpHolder")->ActiveSelf());
    auto* fly = Find<PlatformToPosition>("Platform 3");
    const engine::Vector3 from = fly->GetTransform()->Position();

    // The camera zooms out as the hero comes near: 5 + 2 x (1 - d / 5), written last.
    const engine::Vector3 zone = Zone()->GetTransform()->Position();
    Hero()->GetTransform()->SetPosition({zone.x - 2.5f, zone.y, 0});
    h.Step();
    EXPECT_NEAR(engine::Camera::Main()->OrthographicSize(), 6, 0.05f);
    Hero()->GetTransform()->SetPosition({4, 5, 0});
    h.Step(10);

    WalkIn();
    EXPECT_EQ(engine::Camera::Main()->GetTransform()->Parent(), FindAny("Arena")->GetTransform());
    EXPECT_TRUE(FindAny("Backdrop")->ActiveSelf());
    h.Step();
    EXPECT_EQ(Zone()->GetComponent<engine::BoxCollider2D>(), nullptr);  // it fires once
    EXPECT_TRUE(FindAny("BossHpHolder")->ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), 1);
    EXPECT_GT(fly->GetTransform()->Position().y, from.y);
    EXPECT_FLOAT_EQ(fly->GetTransform()->Position().x, from.x);  // straight up

    h.StepSeconds(1.1f);
    EXPECT_EQ(fly->GetTransform()->Position(), fly->FlyTo);
    EXPECT_TRUE(Find<DarkWoodBossFightMapParallax>("Backdrop")->Enabled());
    h.StepSeconds(0.5f);
    EXPECT_NEAR(Boss()->GetTransform()->LocalPosition().y, DarkWoodBossFightZone::BossHeight,
                1e-4f);
    EXPECT_FALSE(Boss()->_activated);
    ASSERT_TRUE(StepUntil([this] { return Boss()->_activated; }, 1));
    EXPECT_EQ(Stage(), StateID::FightState1);
    EXPECT_EQ(Boss()->GetTransform()->Parent(), nullptr);
    EXPECT_NE(SaveLoadMenu::Instance->MainSaveGame(), nullptr);
    EXPECT_EQ(Errors(), kOpenedDirectly);
}

// The first stage: strike, strike, vulnerable strike on the platform the hero last touched;
// the struck platform stops floating while it is struck and only a hero touching it is hurt.
TEST_F(DarkWoodArenaTest, TheFirstStageStrikesTwiceThenStrikesAndIsStuck) {
    StartFightOn(2);
    Hero()->HitPoints = 3;  // the blow costs a hit point, not a life
    ASSERT_EQ(NextAttack(), "attack_2");
    EXPECT_EQ(Levitator(2)->Speed(), 0);
    EXPECT_EQ(Levitator(1)->Speed(), 1);
    EXPECT_EQ(Count(sounds, "Claw_"), 1);
    // He stays: the blow lands on him, once.
    ASSERT_TRUE(StepUntil([&] { return Hero()->HitPoints < 3 || !Boss()->IsAttacking; }, 3));
    EXPECT_EQ(Hero()->HitPoints, 2);
    ASSERT_TRUE(StepUntil([this] { return !Boss()->IsAttacking; }, 3));
    EXPECT_EQ(Levitator(2)->Speed(), 1);
    EXPECT_EQ(Animation(), "idle");

    StepAside();
    const int after = Hero()->HitPoints;
    ASSERT_EQ(NextAttack(), "attack_2");
    const float pause = engine::Time::GameTime() - Boss()->LastAttackTime;
    EXPECT_GT(pause, Boss()->DelayBetweenAttacks);
    EXPECT_LT(pause, Boss()->DelayBetweenAttacks + 0.05f);
    ASSERT_EQ(NextAttack(), "attack_vulnarable_2");
    EXPECT_EQ(Count(sounds, "Claw_3"), 1);
    EXPECT_FALSE(Boss()->Vulnarable);
    // A hit before the boss is stuck changes nothing.
    const int hp = Boss()->HitPoints();
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), hp);
    ASSERT_TRUE(StepUntil([this] { return Boss()->Vulnarable; }, 2));
    EXPECT_EQ(Count(sounds, "Stuck"), 1);
    EXPECT_EQ(Hero()->HitPoints, after);  // not on the platform: safe
    h.Step(2);
    engine::Skeleton* bones = Boss()->AnimationSystem->GetSkeleton();
    EXPECT_EQ(Boss()->SlotsForBlink().size(), 17u);
    float least = 1;
    ASSERT_TRUE(StepUntil(
        [&] {
            least = std::min(least, bones->FindSlot("head")->GetColor().g);
            return !Boss()->Vulnarable;
        },
        4));
    EXPECT_LT(least, 0.7f);
    EXPECT_FLOAT_EQ(bones->FindSlot("head")->GetColor().g, 1);
    EXPECT_EQ(Animation(), "idle");
}

// Hits count only while the boss is stuck and not within 0.4 s of the last counted one.
TEST_F(DarkWoodArenaTest, HitsCountOnlyWhileStuckAndOutsideTheCooldown) {
    StartFightOn(1);
    StepAside();
    ASSERT_TRUE(StepUntil([this] { return Boss()->Vulnarable; }, 15));
    const int hp = Boss()->HitPoints();
    Boss()->ApplyDamageWithDelay(1, 0);
    h.StepSeconds(0.25f);
    Boss()->ApplyDamageWithDelay(1, 0);
    h.StepSeconds(0.1f);
    Boss()->ApplyDamageWithDelay(1, 0);
    EXPECT_EQ(Boss()->HitPoints(), hp - 1);
    EXPECT_EQ(Count(sounds, "Hurt_"), 1);
    EXPECT_FLOAT_EQ(Fill(), static_cast<float>(hp - 1) / static_cast<float>(hp));
}

// The whole fight by stages: the marks switch the cycle and take their snapshots, the third
// stage brings the darkness, and the death raises OnBossDied once and wins with three stars.
TEST_F(DarkWoodArenaTest, TheStagesChangeAtTheMarksAndTheDeathWinsWithThreeStars) {
    StartFightOn(2);
    StepAside();
    ASSERT_TRUE(FightUntil([this] { return Stage() == StateID::FightState2; }, 60));
    EXPECT_TRUE(FindAny("FirstMark")->ActiveSelf());
    // The new stage's first strike starts at once and replaces the stuck strike, whose
    // interruption ends the attack: the first strike of the cycle is cut short, and the rest
    // of it follows after the usual pauses.
    ASSERT_TRUE(StepUntil([this] { return !Boss()->Vulnarable; }, 1));
    EXPECT_FALSE(Boss()->IsAttacking);
    EXPECT_EQ(Animation(), "idle");
    std::vector<std::string> cycle;
    for (int i = 0; i < 6; ++i) cycle.push_back(NextAttack());
    EXPECT_EQ(cycle, (std::vector<std::string>{"attack_2", "spit_2", "attack_2", "idle_blue",
                                               "attack_vulnarable_2", "attack_2"}));
    EXPECT_EQ(Count(sounds, "Web"), 1);
    EXPECT_EQ(Count(sounds, "Spiders"), 1);
    // The spiders above the other platforms dropped; the one above the hero's did not.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Boss()->Spiders[i]->ActiveSelf(), i != 2) << i;

    ASSERT_TRUE(FightUntil([this] { return Stage() == StateID::FightState3; }, 90));
    EXPECT_TRUE(FindAny("SecondMark")->ActiveSelf());
    EXPECT_EQ(Count(sounds, "Darkness"), 1);
    EXPECT_TRUE(FindAny("Darkness")->ActiveSelf());
    EXPECT_TRUE(FindAny("Lights only")->ActiveSelf());
    EXPECT_LT(Boss()->DarknessMaterial->GetFloat("_Alpha"), 0.5f);
    h.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(Boss()->DarknessMaterial->GetFloat("_Alpha"), 1);
    EXPECT_EQ(Boss()->AnimationSystem->GetSkeleton()->GetSkin()->Name(), "black");
    for (const auto& spider : Boss()->Spiders)
        EXPECT_TRUE(spider->GetComponent<DarkWoodLittleSpiderOnBoss>()->IsDark);
    // The glowing parts mirror the attacks in the dark.
    const std::string attack = NextAttack();
    EXPECT_EQ(Playing(Boss()->LightsAnimationSystem.Get()), attack);

    ASSERT_TRUE(FightUntil([this] { return Boss()->HitPoints() <= 0; }, 120));
    EXPECT_EQ(died, 1);
    EXPECT_EQ(Animation(), "death");
    EXPECT_EQ(Count(sounds, "Death"), 1);
    EXPECT_FALSE(Boss()->Vulnarable);
    ASSERT_TRUE(
        StepUntil([this] { return Hud()->CurrentState() == InGameMenuStates::WinScreen; }, 3));
    EXPECT_EQ(StarsShown(), 3);
    // Nothing more comes of the dead boss.
    h.StepSeconds(3);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(Animation(), "death");
}

// A death in the second stage restores the mark's snapshot: the boss has the hit points it had
// there, idles with every small spider gone, and its next attack comes after the usual pause.
TEST_F(DarkWoodArenaTest, ADeathRestoresTheMarkAndTheBossStartsOverFromIdle) {
    StartFightOn(2);
    StepAside();
    ASSERT_TRUE(FightUntil([this] { return Stage() == StateID::FightState2; }, 60));
    const int atMark = Boss()->HitPoints();
    for (int i = 0; i < 4; ++i) NextAttack();  // through the spider release
    ASSERT_TRUE(StepUntil([this] { return Boss()->Vulnarable; }, 6));
    h.StepSeconds(0.5f);
    Boss()->ApplyDamageWithDelay(1, 0);
    ASSERT_EQ(Boss()->HitPoints(), atMark - 1);
    int out = 0;
    for (const auto& spider : Boss()->Spiders) out += spider->ActiveSelf();
    EXPECT_GT(out, 0);
    ASSERT_TRUE(StepUntil([this] { return !Boss()->Vulnarable; }, 4));
    ASSERT_EQ(NextAttack(), "attack_2");

    SaveLoadMenu::Instance->LoadGame(false);  // what the hero's death does
    EXPECT_EQ(Boss()->HitPoints(), atMark);
    EXPECT_FALSE(Boss()->IsAttacking);
    EXPECT_EQ(Animation(), "idle");
    EXPECT_EQ(Levitator(2)->Speed(), 1);
    for (const auto& spider : Boss()->Spiders) EXPECT_FALSE(spider->ActiveSelf());
    EXPECT_EQ(Stage(), StateID::FightState2);
    const float restored = engine::Time::GameTime();
    EXPECT_FLOAT_EQ(Boss()->LastAttackTime, restored);  // the interrupted strike ended now
    StepAside();  // back at the respawn point he would stand on the struck platform
    ASSERT_NE(NextAttack(), "none");
    EXPECT_GT(engine::Time::GameTime() - restored, Boss()->DelayBetweenAttacks);
    EXPECT_FLOAT_EQ(Fill(), static_cast<float>(atMark) / static_cast<float>(Boss()->_maximumHP));
}

// The spit glues the hero where he stands; three sword swings free him and the blob goes.
TEST_F(DarkWoodArenaTest, TheSpitHoldsTheHeroUntilThreeSwordHits) {
    StartFightOn(3);
    StepAside();
    ASSERT_TRUE(FightUntil([this] { return Stage() == StateID::FightState2; }, 60));
    ASSERT_TRUE(StepUntil([this] { return !Boss()->Vulnarable; }, 1));
    ASSERT_EQ(NextAttack(), "attack_3");
    ASSERT_TRUE(StepUntil([this] { return !Boss()->IsAttacking; }, 3));
    StandOn(3);
    // Out of reach of the claws: the spit is made wherever he stands.
    ASSERT_EQ(NextAttack(), "spit_3");
    spit_on_platform* blob = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            auto all = engine::FindObjectsOfType<spit_on_platform>();
            for (spit_on_platform* s : all)
                if (s->GetGameObject()->ActiveSelf()) blob = s;
            return blob != nullptr;
        },
        2));
    EXPECT_EQ(blob->GetTransform()->Parent(), Hero()->GetTransform());
    ASSERT_TRUE(StepUntil([&] { return Hero()->CurrentStateID() == StateID::CharacterSpit; }, 1));
    EXPECT_EQ(Hero()->Spit.Get(), blob->GetGameObject());
    auto* skeleton = blob->AnimationSystem.Get();
    const engine::Handle<spit_on_platform> gone = blob;
    // Each swing of the sword costs the blob one hit point.
    for (int left = 2; left >= 0; --left) {
        Swing();
        ASSERT_TRUE(StepUntil([&] { return gone && blob->_hitPoints == left; }, 1)) << left;
        if (left > 0) {
            EXPECT_EQ(Playing(skeleton), "hit");
            EXPECT_EQ(Hero()->CurrentStateID(), StateID::CharacterSpit);
            h.StepSeconds(0.5f);  // the swing ends
        }
    }
    EXPECT_NE(Hero()->CurrentStateID(), StateID::CharacterSpit);
    EXPECT_EQ(blob->GetTransform()->Parent(), nullptr);
    EXPECT_FALSE(blob->_alive);
    EXPECT_EQ(Playing(skeleton), "disappear");
    h.StepSeconds(1);
    EXPECT_EQ(gone.Get(), nullptr);
}

// A released spider can be struck only once it hangs; then it climbs away and switches off.
TEST_F(DarkWoodArenaTest, ASpiderLeavesOnOneSwordHitOnceItHangs) {
    StartFightOn(0);
    StepAside();
    Boss()->PlayerCurrentlyOn = 0;
    Boss()->ReleaseSpiders();
    engine::GameObject* spider = Boss()->Spiders[1].Get();
    ASSERT_TRUE(spider->ActiveSelf());
    EXPECT_FALSE(Boss()->Spiders[0]->ActiveSelf());
    auto* little = spider->GetComponent<DarkWoodLittleSpiderOnBoss>();
    auto* hit = little->ColliderTransform.Get();
    const float top = hit->Position().y;
    ASSERT_TRUE(StepUntil([&] { return little->_currentlyIdle; }, 3));
    h.Step();
    EXPECT_NEAR(hit->Position().y, little->TargetTransform->Position().y, 0.05f);
    EXPECT_LT(hit->Position().y, top);

    // The hero's sword, and nothing else, sends it up.
    little->OnCollider(Hero()->GetComponent<engine::BoxCollider2D>());
    EXPECT_TRUE(little->_currentlyIdle);
    little->OnCollider(Hero()->Sword->GetComponent<engine::BoxCollider2D>());
    EXPECT_FALSE(little->_currentlyIdle);
    EXPECT_FALSE(little->Collider->Enabled());
    EXPECT_EQ(Playing(little->AnimationSystem.Get()), "spider_up");
    ASSERT_TRUE(StepUntil([&] { return !spider->ActiveSelf(); }, 2));
}

}  // namespace
}  // namespace game::boss_test

namespace game::boss_test {
namespace {

// With few hit points the killing hit can fall right after a stage switch, whose entry clears
// the attack flag: the dead boss starts nothing more and its death still ends in the win.
TEST_F(DarkWoodArenaTest, AKillRightAfterASwitchStillEndsInTheWin) {
    StartFightOn(1);
    StepAside();
    ASSERT_TRUE(StepUntil([this] { return !Boss()->IsAttacking; }, 3));
    Boss()->DelayBetweenAttacks = 10;  // the switch's stage waits long before its first attack
    Boss()->LastAttackTime = engine::Time::GameTime();
    Boss()->_hitPoints = 2;
    Boss()->_maximumHP = 2;
    Boss()->HitClosestPlatform(true);
    ASSERT_TRUE(StepUntil([this] { return Boss()->Vulnarable; }, 2));
    Boss()->ApplyDamageWithDelay(1, 0);
    ASSERT_EQ(Stage(), StateID::FightState2);
    EXPECT_FALSE(Boss()->IsAttacking);
    h.StepSeconds(B::DamageCooldown + 0.05f);
    ASSERT_TRUE(Boss()->Vulnarable);
    Boss()->ApplyDamageWithDelay(1, 0);
    ASSERT_EQ(Boss()->HitPoints(), 0);
    Boss()->DelayBetweenAttacks = 0;  // the stage would attack at once if it could
    h.Step(3);
    EXPECT_EQ(Animation(), "death");
    ASSERT_TRUE(
        StepUntil([this] { return Hud()->CurrentState() == InGameMenuStates::WinScreen; }, 3));
    EXPECT_EQ(died, 1);
}

// A platform index outside the platform arrays (scene data) starts no attack and is logged once.
TEST_F(DarkWoodArenaTest, AnAttackOnAPlatformOutsideTheArraysDoesNothing) {
    StartFightOn(1);
    StepAside();
    ASSERT_TRUE(StepUntil([this] { return !Boss()->IsAttacking; }, 3));
    Boss()->PlayerCurrentlyOn = 7;
    h.StepSeconds(2 * Boss()->DelayBetweenAttacks);
    EXPECT_FALSE(Boss()->IsAttacking);
    Boss()->SplitClosestPlatform();
    EXPECT_FALSE(Boss()->IsAttacking);
    Boss()->ReleaseSpiders();  // only the spiders the array holds
    for (const auto& spider : Boss()->Spiders) EXPECT_TRUE(spider->ActiveSelf());
    int logged = 0;
    for (const std::string& e : Errors())
        logged += e.find("lies outside its platform arrays") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace game::boss_test
