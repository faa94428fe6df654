#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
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

std::string Track(const B* boss, int track) {
    const engine::TrackEntry* e = boss->AnimationSystem->State()->GetCurrent(track);
    return e != nullptr && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
}

StateID State(const B* boss) {
    return boss->fsm.CurrentStateID();
}

// The stage switch of the other bosses: strictly below the marks, each mark once.
TEST(BossKitStages, TheStageSwitchesStrictlyBelowEachMarkOnce) {
    struct Case {
        int hp;
        std::vector<Transition> requested;
    };
    const std::vector<Case> cases = {
        {400, {}},
        {333, {}},  // exactly 0.666: the HUD's snapshot, but no switch
        {332, {Transition::FightState2}},
        {167, {Transition::FightState2}},
        {166, {Transition::FightState2, Transition::FightState3}},  // 0.332
        {100, {Transition::FightState2, Transition::FightState3}},  // one heavy hit: both
    };
    for (const Case& c : cases) {
        bool first = false, second = false;
        std::vector<Transition> requested;
        BossKit::SwitchStage(c.hp, 500, first, second,
                             [&](Transition t) { requested.push_back(t); });
        EXPECT_EQ(requested, c.requested) << c.hp;
        // Marks already passed switch nothing again.
        requested.clear();
        BossKit::SwitchStage(c.hp, 500, first, second,
                             [&](Transition t) { requested.push_back(t); });
        EXPECT_TRUE(requested.empty()) << c.hp;
    }
    bool first = false, second = false;
    int calls = 0;
    BossKit::SwitchStage(0, 0, first, second, [&](Transition) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(BossKitDeath, OnBossDiedIsRaisedOnceAndSkippedWithoutSubscribers) {
    B::OnBossDied none;
    bool raised = false;
    BossKit::RaiseDeath(none, raised);
    EXPECT_TRUE(raised);
    B::OnBossDied some;
    int calls = 0;
    some.Add([&] { ++calls; });
    raised = false;
    BossKit::RaiseDeath(some, raised);
    BossKit::RaiseDeath(some, raised);
    EXPECT_EQ(calls, 1);
}

// A close attack that still plays when the ram's prepare ends, and ends after it: the ram does
// not move during the prepare, charges, returns and hands over to the turret.
TEST_F(ArenaTest, ARamOutlastsACloseAttackThatEndsAfterItsPrepare) {
    WalkIntoArena();
    HideHero();
    ASSERT_TRUE(StepUntil([&] { return State(Boss()) == StateID::ChasingPlayer; }, 12));
    const float stand = Boss()->GetTransform()->Position().x;
    Boss()->SetTransition(Transition::VillageRiding);
    ASSERT_EQ(State(Boss()), StateID::VillageRiding);
    Boss()->CurrentlyOnRade = true;
    BossKit::PlayHard(Boss()->AnimationSystem.Get(), B::CloseAttackTrack, B::NewRaidAnimation);
    h.StepSeconds(0.5f);  // inside the prepare
    EXPECT_NEAR(Boss()->GetTransform()->Position().x, stand, 0.01f);
    ASSERT_TRUE(StepUntil([&] { return !Boss()->CurrentlyOnRade; }, 1));
    EXPECT_EQ(Track(Boss(), B::ActionTrack), B::RushAnimation);
    float leftmost = stand;
    ASSERT_TRUE(StepUntil(
        [&] {
            leftmost = std::min(leftmost, Boss()->GetTransform()->Position().x);
            return State(Boss()) != StateID::VillageRiding;
        },
        30));
    EXPECT_LT(leftmost, 16.5f);
    EXPECT_EQ(State(Boss()), StateID::ChasingPlayer);
    EXPECT_NEAR(Boss()->GetTransform()->Position().x, stand, 0.1f);
}

// A ram that starts with the arena door within 5 units in x stops at once.
TEST_F(ArenaTest, ARamNearTheArenaDoorStopsAtOnce) {
    WalkIntoArena();
    HideHero();
    ASSERT_TRUE(StepUntil([&] { return State(Boss()) == StateID::ChasingPlayer; }, 12));
    Door("Arena door")->GetTransform()->SetPosition({39, 5, 0});
    Boss()->SetTransition(Transition::VillageRiding);
    ASSERT_TRUE(StepUntil([&] { return Boss()->_rideRunning; }, 1));
    h.Step();
    EXPECT_EQ(Track(Boss(), B::ActionTrack), B::RushStopAnimation);
    EXPECT_NEAR(Boss()->GetTransform()->Position().x, 42, 0.2f);
    ASSERT_TRUE(StepUntil([&] { return State(Boss()) == StateID::ChasingPlayer; }, 5));
}

// The hero's death restores the fight's snapshot, taken before the boss woke: the boss drives
// in again from where it stood, shuts its door and starts the turret.
TEST_F(ArenaTest, ADeathDuringTheDriveInDrivesInAgain) {
    WalkIntoArena();
    ASSERT_TRUE(StepUntil([&] { return State(Boss()) == StateID::Afk; }, 1));
    h.StepSeconds(1.5f);
    const float driven = Boss()->GetTransform()->Position().x;
    EXPECT_LT(driven, 47.5f);
    SaveLoadMenu::Instance->LoadGame(false);  // what the hero's death does
    h.Step();
    EXPECT_TRUE(Boss()->IsActive);
    EXPECT_EQ(State(Boss()), StateID::Afk);
    EXPECT_GT(Boss()->GetTransform()->Position().x, driven);
    HideHero();
    ASSERT_TRUE(StepUntil([&] { return Door("Boss door")->IsActive; }, 10));
    ASSERT_TRUE(StepUntil([&] { return State(Boss()) == StateID::ChasingPlayer; }, 2));
}

// Killed in the second stage, the hero is back at the stage's snapshot: the boss has the hit
// points it had at the mark and starts a new volley.
TEST_F(ArenaTest, ADeathInTheFightRestoresTheLastStageSnapshot) {
    WalkIntoArena();
    HideHero();
    ASSERT_TRUE(StepUntil([&] { return State(Boss()) == StateID::ChasingPlayer; }, 12));
    ASSERT_TRUE(FightUntil([&] { return Fill() <= BossKit::SecondStageRatio; }, 30));
    const int atMark = Boss()->HitPoints();
    h.StepSeconds(B::DamageCooldown);
    Boss()->MakeVulnerable();
    Hit(1);
    Hit(1);
    ASSERT_EQ(Boss()->HitPoints(), atMark - 2);
    Boss()->MakeInvulnerable();

    // Into the line of fire until the shells have taken both lives.
    Hero()->GetTransform()->SetPosition({20, 2.9f, 0});
    ASSERT_TRUE(StepUntil([&] { return Boss()->HitPoints() == atMark; }, 40));
    h.Step();
    EXPECT_EQ(State(Boss()), StateID::ChasingPlayer);
    EXPECT_EQ(Boss()->RidesCount, 0);
    EXPECT_FALSE(FindAny("Corn rain")->ActiveSelf());
    EXPECT_FLOAT_EQ(Fill(), static_cast<float>(atMark) / 30.0f);
}

// Shells and corn hurt the hero through its body, and never while it is still in its damaged
// state (its grace time).
TEST_F(ArenaTest, ShellsAndCornHurtTheHeroButNotThroughItsGraceTime) {
    for (const char* weapon : {"Corn shell", "Corn"}) {
        h.StepSeconds(3);  // any earlier grace time is over
        int hurt = 0;
        const engine::ListenerId id = Hero()->OnPlayerDiedFromObjectDelegate.Add([&] { ++hurt; });
        const engine::Vector3 at = Hero()->GetTransform()->Position() + engine::Vector3(0, 0.3f, 0);
        engine::GameObject* source = FindAny(weapon);
        ASSERT_NE(source, nullptr) << weapon;
        auto drop = [&] {
            engine::GameObject* o = engine::Instantiate(source, at, engine::Quaternion::Identity());
            if (auto* shell = o->GetComponent<CornShellFollow>()) shell->TargetVector = at;
            o->SetActive(true);
            h.StepPhysics(2);
        };
        drop();
        EXPECT_EQ(hurt, 1) << weapon;
        EXPECT_EQ(Hero()->CurrentStateID(), StateID::CharacterDmgd) << weapon;
        drop();
        EXPECT_EQ(hurt, 1) << weapon;
        Hero()->OnPlayerDiedFromObjectDelegate.Remove(id);
        Hero()->Lives = 2;
        Hero()->HitPoints = 1;
    }
}

TEST_F(ArenaTest, AShellFliesAtItsSpeedAndEndsWithinATenthOfItsTarget) {
    engine::GameObject* source = FindAny("Corn shell");
    engine::GameObject* near = engine::Instantiate(source, {30, 10, 0}, {});
    near->GetComponent<CornShellFollow>()->TargetVector = {30.05f, 10, 0};
    engine::GameObject* far = engine::Instantiate(source, {30, 12, 0}, {});
    far->GetComponent<CornShellFollow>()->TargetVector = {20, 12, 0};
    near->SetActive(true);
    far->SetActive(true);
    // The near one is destroyed: watched through a handle.
    const engine::Handle<engine::GameObject> nearShell = near;
    h.Step(2);
    EXPECT_EQ(nearShell.Get(), nullptr);
    ASSERT_TRUE(far->IsAlive());
    const float speed = far->GetComponent<CornShellFollow>()->smoothDampTime;
    EXPECT_NEAR(far->GetTransform()->Position().x, 30 - speed * h.FrameDelta() * 2, 0.05f);
    EXPECT_FLOAT_EQ(far->GetTransform()->Rotation().y, 0);
}

TEST_F(ArenaTest, TheCornShowerRunsOneSpawnerPerSubrain) {
    for (const auto& [subrains, copies] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {3, 2}}) {
        engine::GameObject* o = h.Create("Rain " + std::to_string(subrains));
        auto* rain = o->AddComponent<CornRain>();
        rain->SubrainsCount = subrains;
        rain->CornTemplates = FindAny("Corn rain")->GetComponent<CornRain>()->CornTemplates;
        rain->MinPosition = {20, 14};
        rain->MaxPosition = {30, 14};
        h.Step();
        EXPECT_EQ(o->GetTransform()->ChildCount(), copies) << subrains;
        EXPECT_EQ(rain->Count(), subrains);
        EXPECT_EQ(rain->SubrainsCount, 0);
        engine::Destroy(o);
    }
    // Switched on, the shower drops corn on its line; switched off, it stops.
    engine::GameObject* shower = FindAny("Corn rain");
    shower->SetActive(true);
    h.StepSeconds(2);
    int corn = 0;
    for (const auto& o : engine::Engine::Current().Objects()) {
        if (!o->IsAlive() || o.get() == FindAny("Corn") || o->Name().rfind("Corn", 0) != 0 ||
            o->Name().rfind("Corn rain", 0) == 0 || o->Name().rfind("Corn shell", 0) == 0)
            continue;
        if (o->ActiveSelf()) ++corn;
    }
    EXPECT_GE(corn, 6);  // two spawners, one piece every 0.1 to 0.3 s
    shower->SetActive(false);
    const std::size_t objects = engine::Engine::Current().Objects().size();
    h.StepSeconds(0.5f);
    EXPECT_LE(engine::Engine::Current().Objects().size(), objects);
}

TEST_F(ArenaTest, TheAimFollowsTheHeroHoldsWithoutRotationAndReturnsWhenOff) {
    WalkIntoArena();
    HideHero();
    auto* watch = FindAny("Aim")->GetComponent<WatchConstraint>();
    engine::Transform* aim = watch->GetTransform();
    const engine::Vector2 start = watch->_originalBonePos;
    watch->IsActive = true;
    watch->DoUpdate();
    EXPECT_FLOAT_EQ(aim->Position().x, Hero()->GetTransform()->Position().x);
    watch->CanRotate = false;
    Hero()->GetTransform()->SetPosition({6, 2.9f, 0});
    const engine::Vector3 held = aim->Position();
    watch->DoUpdate();
    EXPECT_FLOAT_EQ(aim->Position().x, held.x);
    watch->IsActive = false;
    watch->DoUpdate();
    EXPECT_FLOAT_EQ(aim->Position().x, start.x);
    EXPECT_FLOAT_EQ(aim->Position().y, start.y);
    EXPECT_FLOAT_EQ(aim->Position().z, 0);
}

TEST_F(ArenaTest, TheStageHelperSoundsEachTimeItIsSwitchedOn) {
    engine::GameObject* o = h.Create("Stage");
    std::vector<std::string> heard;
    auto* helper = o->AddComponent<BossStageHelper>();
    helper->SoundEvent().AddListener(
        [&](const std::string& clip, bool, int, int) { heard.push_back(clip); }, o);
    h.Step(2);
    o->SetActive(false);
    h.Step();
    o->SetActive(true);
    h.Step(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"Stage", "Stage"}));
}

TEST_F(ArenaTest, OnlyTheHeroArmsTheArena) {
    engine::GameObject* stranger = h.Create("Stranger");
    auto* box = stranger->AddComponent<engine::BoxCollider2D>();
    Zone()->OnTriggerEnter2D(box);
    h.Step();
    EXPECT_FALSE(Zone()->Fired());
    EXPECT_NE(Zone()->GetComponent<engine::BoxCollider2D>(), nullptr);
    EXPECT_FALSE(Boss()->GetGameObject()->ActiveSelf());
    WalkIntoArena();
}

// An arena without its door or the HUD's bar: each is logged once, and the fight runs.
TEST_F(ArenaTest, AnArenaWithoutDoorOrBarLogsOnceAndStillFights) {
    Zone()->DoorToClose = {};
    Hud()->BossHpIndicatorImage = {};
    const std::size_t before = Errors().size();
    WalkIntoArena();
    HideHero();
    ASSERT_TRUE(StepUntil([&] { return State(Boss()) == StateID::VillageReloading; }, 20));
    Hit(1);
    Hit(1);
    ASSERT_TRUE(StepUntil([&] { return State(Boss()) == StateID::ChasingPlayer; }, 4));
    std::vector<std::string> errors = Errors();
    errors.erase(errors.begin(), errors.begin() + static_cast<long>(before));
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "BossFightZone: BossFightZone: it has no door to shut behind the hero",
                          "UIController.SetBossHpView: the scene gives no BossHpIndicatorImage; "
                          "that step is skipped"}));
    EXPECT_EQ(Boss()->HitPoints(), 28);
}

}  // namespace
}  // namespace game::boss_test
