#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/skeleton/animation_state.hpp"
#include "engine/skeleton/track_entry.hpp"
#include "game/bosses/boss_kit.hpp"
#include "game/bosses/winter_boss.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "tests/game/bosses/boss_scene_fixture.hpp"

namespace game::boss_test {
namespace {

using B = WinterBoss;

int Count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}

class WinterArenaTest : public BossSceneTest {
  public:
    WinterArenaTest() : BossSceneTest("WinterBossArena") { Listen(); }

    void Listen() {
        sounds.clear();
        if (B* boss = Boss()) {
            boss->SoundEvent().AddListener(
                [this](const std::string& clip, bool, int, int) { sounds.push_back(clip); }, boss);
            boss->OnBossDiedDelegate.Add([this] { ++died; });
        }
    }

    B* Boss() const { return Find<B>("WinterBoss"); }
    WinterBossFightZone* Zone() const { return Find<WinterBossFightZone>("WinterBossFightZone"); }
    WinterBossPlatformsFly* Platforms() const { return Boss()->Platforms.Get(); }
    StateID Stage() const { return Boss()->fsm.CurrentStateID(); }
    std::string Animation() const {
        const engine::TrackEntry* e = Boss()->AnimationSystem->State()->GetCurrent(0);
        return e != nullptr && !e->IsEmptyAnimation() ? e->AnimationName() : std::string();
    }
    float Tint() const { return Boss()->BossMaterials[0]->GetColor("_Color").g; }

    void StartFight() {
        ASSERT_TRUE(WalkRightUntil([this] { return Zone()->_isActivated; }, 6));
        ASSERT_TRUE(StepUntil([this] { return Boss()->_activated; }, 1));
    }
    // Keeps the hero out of the beams' way, on the ledge, while the fight runs.
    void Park() {
        Hero()->GetTransform()->SetPosition({2, 12.9f, 0});
        h.Step();
    }
    // The beams may sweep the ledge: the hero outlives them while the fight is scripted.
    bool FightUntil(const std::function<bool()>& done, float seconds) {
        return BossSceneTest::FightUntil(Boss(), &Boss()->Vulnarable, done, seconds,
                                         [this] { Hero()->HitPoints = 3; });
    }

    std::vector<std::string> sounds;
    int died = 0;
};

const std::vector<std::string> kOpenedDirectly = {
    "UIController.SetterChapter: there is no game manager; that step is skipped"};

TEST_F(WinterArenaTest, TheBossHoversAndTheEntryStartsTheFightHalfASecondLater) {
    EXPECT_EQ(Errors(), kOpenedDirectly);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_EQ(Stage(), StateID::Idle);
    EXPECT_EQ(Animation(), "idle");  // the scene's; the idle state is never entered
    EXPECT_EQ(Count(sounds, "Laugh"), 0);
    // The figure of eight: 2.828 wide and 1 high around the starting point.
    float minX = 100, maxX = -100, minY = 100, maxY = -100;
    for (int i = 0; i < 200; ++i) {
        const engine::Vector3 p = Boss()->GetTransform()->Position();
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        h.Step();
    }
    EXPECT_NEAR(maxX - minX, 2.828f, 0.05f);
    EXPECT_NEAR(maxY - minY, 1.0f, 0.05f);
    const engine::Vector3 still = Platforms()->PlatformTransforms[0]->Position();
    EXPECT_EQ(Platforms()->PlatformTransforms[0]->Position(), still);

    ASSERT_TRUE(WalkRightUntil([this] { return Zone()->_isActivated; }, 6));
    EXPECT_EQ(engine::Camera::Main()->GetTransform()->Parent(), FindAny("Arena")->GetTransform());
    h.Step();
    EXPECT_EQ(Zone()->GetComponent<engine::BoxCollider2D>(), nullptr);
    EXPECT_TRUE(FindAny("BossHpHolder")->ActiveSelf());
    EXPECT_FALSE(Boss()->_activated);
    ASSERT_TRUE(StepUntil([this] { return Boss()->_activated; }, 0.6f));
    EXPECT_TRUE(Platforms()->Enabled());
    EXPECT_EQ(Stage(), StateID::FightState1);
    EXPECT_FLOAT_EQ(Platforms()->FlySpeed, Boss()->PlatfromsSpeedState1);
    EXPECT_EQ(Animation(), "idle");
    EXPECT_EQ(Count(sounds, "Laugh"), 1);
    EXPECT_NE(SaveLoadMenu::Instance->MainSaveGame(), nullptr);
    h.StepSeconds(0.2f);
    EXPECT_LT(Platforms()->PlatformTransforms[0]->Position().y, still.y);
    EXPECT_EQ(Errors(), kOpenedDirectly);
}

// The cycle: 2 s after the stage entry the snarl, then the eye attack with the beams on the
// platform nearest the hero, then 2 s vulnerable with the blink.
TEST_F(WinterArenaTest, TheBossSnarlsFiresItsBeamsAtTheNearestPlatformAndThenBlinks) {
    StartFight();
    Park();
    const float entered = Boss()->LastAttackTime;
    ASSERT_TRUE(StepUntil([this] { return Boss()->IsAttacking; }, 3));
    EXPECT_NEAR(engine::Time::GameTime() - entered, Boss()->VulnarableDelay, 0.05f);
    EXPECT_EQ(Animation(), "aggro");  // the boss is right of the hero
    EXPECT_EQ(Count(sounds, "Jaws"), 1);
    EXPECT_EQ(Boss()->EyeBones[0]->Mode(), engine::BoneFollowerMode::Override);

    ASSERT_TRUE(StepUntil([this] { return Animation() == "attack_eyes"; }, 2));
    EXPECT_EQ(Count(sounds, "Laser"), 1);
    EXPECT_FALSE(Boss()->EyeConstraints[0]->Active);
    EXPECT_EQ(Boss()->PlatformToHitIn, Boss()->ChooseTargetPlatform());
    Laser* beam = Boss()->Lasers[0].Get();
    ASSERT_TRUE(StepUntil([&] { return beam->GetGameObject()->ActiveSelf(); }, 1));
    engine::Transform* target = Platforms()->PlatformTransforms[Boss()->PlatformToHitIn].Get();
    h.Step(5);
    // Each beam's right axis points at its aim point on the falling platform.
    for (int i = 0; i < 2; ++i) {
        engine::Transform* t = Boss()->Lasers[i]->Transform.Get();
        const engine::Vector3 q = target->Position() + Boss()->Lasers[i]->Offset;
        const engine::Vector3 right = t->Rotation() * engine::Vector3(1, 0, 0);
        const engine::Vector3 to = (q - t->Position()).Normalized();
        EXPECT_NEAR(right.x * to.x + right.y * to.y, 1, 0.005f) << i;
    }
    EXPECT_EQ(Boss()->Lasers[0]->Offset, engine::Vector3(4.5f, 1, 0));
    EXPECT_EQ(Boss()->Lasers[1]->Offset, engine::Vector3(1.5f, 1, 0));

    ASSERT_TRUE(StepUntil([this] { return Boss()->Vulnarable; }, 3));
    EXPECT_FALSE(beam->GetGameObject()->ActiveSelf());
    EXPECT_EQ(Animation(), "idle");
    EXPECT_EQ(Boss()->EyeBones[0]->Mode(), engine::BoneFollowerMode::Follow);
    EXPECT_TRUE(Boss()->EyeConstraints[0]->Active);
    const float opened = engine::Time::GameTime();
    float least = 1;
    ASSERT_TRUE(StepUntil(
        [&] {
            least = std::min(least, Tint());
            return !Boss()->Vulnarable;
        },
        3));
    EXPECT_LT(least, 0.1f);
    EXPECT_NEAR(engine::Time::GameTime() - opened, Boss()->VulnarableDelay, 0.1f);
    EXPECT_FLOAT_EQ(Tint(), 1);
    EXPECT_TRUE(Boss()->IsAttacking);  // the next snarl
}

// Falling platforms: 2 + FlySpeed units per second at the top, 2 at the bottom; reappearing at
// the top with the insets 2.5 and 5 in turn; and a stop 6 s after SetSlowy.
TEST_F(WinterArenaTest, PlatformsFallFasterAtTheTopAndReappearInsideTheEdges) {
    WinterBossPlatformsFly* fly = Platforms();
    fly->SetEnabled(true);
    fly->FlySpeed = 4;
    engine::Transform* p = fly->PlatformTransforms[0].Get();
    p->SetPosition({10, fly->UpperLeft.y, 1});
    h.Step();
    float y0 = p->Position().y;
    h.Step();
    EXPECT_NEAR((y0 - p->Position().y) / h.FrameDelta(), 6, 0.1f);
    p->SetPosition({10, fly->BottomY + 0.001f, 1});
    h.Step();
    EXPECT_GT(p->Position().y, fly->BottomY + 1);  // it passed the bottom and is back on top
    EXPECT_FLOAT_EQ(p->Position().y, fly->UpperLeft.y);
    EXPECT_GE(p->Position().x, fly->UpperLeft.x + 2.5f);
    EXPECT_LE(p->Position().x, fly->UpperRight.x - 2.5f);
    p->SetPosition({10, fly->BottomY + 0.001f, 1});
    h.Step();
    EXPECT_GE(p->Position().x, fly->UpperLeft.x + 5);
    EXPECT_LE(p->Position().x, fly->UpperRight.x - 5);
    EXPECT_FLOAT_EQ(fly->xDiv, 0);

    fly->SetSlowy();
    h.StepSeconds(3);
    EXPECT_NEAR(fly->Slowy(), 0.5f, 0.03f);
    h.StepSeconds(3.1f);
    EXPECT_FLOAT_EQ(fly->Slowy(), 0);
    y0 = p->Position().y;
    h.Step();
    EXPECT_FLOAT_EQ(p->Position().y, y0);
}

// The whole fight: the marks speed the platforms up and take their snapshots; the death sinks
// the boss to -25 while the platforms slow down, and the win comes once with three stars.
TEST_F(WinterArenaTest, TheStagesSpeedThePlatformsUpAndTheDeathSinksTheBossToTheWin) {
    StartFight();
    Park();
    ASSERT_TRUE(FightUntil([this] { return Stage() == StateID::FightState2; }, 40));
    EXPECT_TRUE(FindAny("FirstMark")->ActiveSelf());
    EXPECT_FLOAT_EQ(Platforms()->FlySpeed, 3);
    // The switch ends the vulnerable window at once; the next snarl comes 2 s later.
    EXPECT_FALSE(Boss()->Vulnarable);
    const float switched = engine::Time::GameTime();
    ASSERT_TRUE(StepUntil([this] { return Boss()->IsAttacking; }, 3));
    EXPECT_NEAR(engine::Time::GameTime() - switched, 2, 0.1f);

    ASSERT_TRUE(FightUntil([this] { return Stage() == StateID::FightState3; }, 60));
    EXPECT_TRUE(FindAny("SecondMark")->ActiveSelf());
    EXPECT_FLOAT_EQ(Platforms()->FlySpeed, 4);

    ASSERT_TRUE(FightUntil([this] { return Boss()->HitPoints() <= 0; }, 60));
    EXPECT_EQ(died, 1);
    EXPECT_EQ(Animation(), "death");
    EXPECT_TRUE(Boss()->AnimationSystem->State()->GetCurrent(0)->Loop());
    EXPECT_EQ(Count(sounds, "Death"), 1);
    const float y = Boss()->GetTransform()->Position().y;
    h.StepSeconds(1);
    EXPECT_NEAR(y - Boss()->GetTransform()->Position().y, 3, 0.15f);
    EXPECT_LT(Platforms()->Slowy(), 0.9f);
    const Transition none = Transition::FightState1;
    Boss()->SetTransition(none);  // ignored once dead
    EXPECT_EQ(Stage(), StateID::FightState3);
    EXPECT_NE(Hud()->CurrentState(), InGameMenuStates::WinScreen);
    ASSERT_TRUE(StepUntil([this] { return Hud()->CurrentState() == InGameMenuStates::WinScreen; },
                          (y + 25) / 3 + 1));
    EXPECT_LE(Boss()->GetTransform()->Position().y, B::FallEnd);
    EXPECT_EQ(StarsShown(), 3);
    EXPECT_EQ(died, 1);
}

// The distance activation may switch the sinking boss off: the fall goes on and wins once.
TEST_F(WinterArenaTest, TheDeathFallWinsEvenWhenTheBossIsSwitchedOff) {
    StartFight();
    Park();
    Boss()->_hitPoints = 1;
    ASSERT_TRUE(FightUntil([this] { return Boss()->HitPoints() <= 0; }, 10));
    h.StepSeconds(0.5f);
    Boss()->GetGameObject()->SetActive(false);
    int wins = 0;
    ASSERT_TRUE(
        StepUntil([&] { return Hud()->CurrentState() == InGameMenuStates::WinScreen; }, 20));
    EXPECT_LE(Boss()->GetTransform()->Position().y, B::FallEnd);
    const float at = Boss()->GetTransform()->Position().y;
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(Boss()->GetTransform()->Position().y, at);
    wins += Hud()->CurrentState() == InGameMenuStates::WinScreen;
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(died, 1);
}

// A death in the first stage: the restore puts the hero on the highest platform (also his
// respawn point) and the boss starts the stage again. Restored at a mark, whose snapshot is
// taken before the stage flag is set, the boss asks for an earlier stage and nothing changes.
TEST_F(WinterArenaTest, ARestorePutsTheHeroOnTheHighestPlatformAndRestartsTheStage) {
    StartFight();
    Park();
    ASSERT_TRUE(StepUntil([this] { return Boss()->Vulnarable; }, 8));
    const int full = Boss()->HitPoints();
    Boss()->ApplyDamageWithDelay(1, 0);
    ASSERT_EQ(Boss()->HitPoints(), full - 1);
    h.StepSeconds(0.3f);

    SaveLoadMenu::Instance->LoadGame(false);  // what the hero's death does
    EXPECT_EQ(Boss()->HitPoints(), full);
    EXPECT_EQ(Stage(), StateID::FightState1);
    EXPECT_FALSE(Boss()->Vulnarable);
    EXPECT_FALSE(Boss()->IsAttacking);
    EXPECT_FLOAT_EQ(Boss()->LastAttackTime, engine::Time::GameTime());
    const engine::Transform* top = nullptr;
    for (const auto& t : Platforms()->PlatformTransforms)
        if (top == nullptr || t->Position().y > top->Position().y) top = t.Get();
    const engine::Vector3 expected = top->Position() + engine::Vector3(3.2f, 2.6f, 0);
    EXPECT_NEAR(Hero()->StartPosition.x, expected.x, 1e-4f);
    EXPECT_NEAR(Hero()->StartPosition.y, expected.y, 1e-4f);
    EXPECT_FLOAT_EQ(Hero()->StartPosition.z, -1);
    EXPECT_NEAR(Hero()->GetTransform()->Position().x, expected.x, 1e-4f);

    Park();
    ASSERT_TRUE(FightUntil([this] { return Stage() == StateID::FightState2; }, 40));
    const int atMark = Boss()->HitPoints();
    h.StepSeconds(0.5f);
    SaveLoadMenu::Instance->LoadGame(false);
    EXPECT_EQ(Stage(), StateID::FightState2);
    EXPECT_EQ(Boss()->HitPoints(), atMark);
}

// After the game's last boss the win screen gives way to the final titles, which roll and then
// open the main menu.
TEST_F(WinterArenaTest, AfterTheLastBossTheCreditsRollAndTheMainMenuOpens) {
    const nlohmann::json boot = {{"objects",
                                  {{{"id", "manager"},
                                    {"name", "GameManager"},
                                    {"components",
                                     {{{"class", "Assets.Scripts.InfoLoadManager"},
                                       {"fields", {{"MainMenu", "MainMenu"}}}}}}}}}};
    h.LoadSceneFromString("Boot", boot.dump());
    h.Step();
    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    manager->CurrentChapter = 5;
    manager->CurrentLevel = 10;
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("WinterBossArena"));
    h.Step();
    Listen();

    StartFight();
    Park();
    Boss()->_hitPoints = 1;
    ASSERT_TRUE(FightUntil([this] { return Boss()->HitPoints() <= 0; }, 10));
    ASSERT_TRUE(
        StepUntil([this] { return Hud()->CurrentState() == InGameMenuStates::WinScreen; }, 20));
    EXPECT_TRUE(FindAny("FinalTitles")->ActiveSelf());
    EXPECT_FALSE(FindAny("WinRestartButton")->ActiveSelf());
    ASSERT_TRUE(
        StepUntil([] { return engine::SceneManager::ActiveSceneName() == "MainMenu"; }, 20));
    EXPECT_EQ(manager->CurrentLevel, -1);
}

}  // namespace
}  // namespace game::boss_test

namespace game::boss_test {
namespace {

// Scene data with the top and the bottom at one height, or an area narrower than the insets.
TEST_F(WinterArenaTest, PlatformsWithoutHeightFallEvenlyAndNarrowAreasStayInside) {
    WinterBossPlatformsFly* fly = Platforms();
    fly->BottomY = fly->UpperLeft.y;
    fly->UpperRight.x = fly->UpperLeft.x + 4;
    fly->FlySpeed = 3;
    fly->SetEnabled(true);
    h.Step();
    engine::Transform* p = fly->PlatformTransforms[1].Get();
    p->SetPosition({10, fly->BottomY + 10, 1});
    h.Step();
    const float y0 = p->Position().y;
    h.Step();
    EXPECT_NEAR((y0 - p->Position().y) / h.FrameDelta(), 5, 0.01f);
    // Only this platform passes the bottom in the next frame: its inset is known.
    for (const auto& t : fly->PlatformTransforms) t->SetPosition({10, fly->BottomY + 50, 1});
    p->SetPosition({10, fly->BottomY + 0.001f, 1});
    const float inset = fly->xDiv + 2.5f;
    const float a = fly->UpperLeft.x + inset, b = fly->UpperRight.x - inset;  // inverted
    ASSERT_GT(a, b);
    h.Step();
    EXPECT_FLOAT_EQ(p->Position().y, fly->UpperLeft.y);
    EXPECT_GE(p->Position().x, b);
    EXPECT_LE(p->Position().x, a);
    int logged = 0;
    for (const std::string& e : Errors()) logged += e.find("one height") != std::string::npos;
    EXPECT_EQ(logged, 1);
}

}  // namespace
}  // namespace game::boss_test
