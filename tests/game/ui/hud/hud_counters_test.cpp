// What the player sees while playing: hearts, souls counter, the boss bar and its snapshot
// marks, the continue offer, the action button, the touch buttons and the floating joystick.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/input/touch_controls.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/services/fake_advertising.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_animation.hpp"
#include "tests/game/ui/hud/hud_fixture.hpp"

namespace game::hud_test {
namespace {

using Strings = std::vector<std::string>;

std::string SoulsText() {
    return engine::GameObject::Find("SoulsText")->GetComponent<engine::Text>()->GetText();
}

int HeartsShown() {
    int shown = 0;
    for (int i = 0; i < 3; ++i)
        shown += HudTest::Shown(("Heart" + std::to_string(i) + "Fill").c_str());
    return shown;
}

float BarFill() {
    return HudTest::FindAny("Bar")->GetComponent<engine::Image>()->FillAmount();
}

TEST_F(HudTest, HeartsShowTheHerosLivesUpToThree) {
    Boot(1, 2);
    OpenLevel({Hero()});
    EXPECT_EQ(HeartsShown(), 2);  // the hero starts with two
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    ASSERT_EQ(Hud()->Character.Get(), hero);
    const int cases[][2] = {{3, 3}, {4, 3}, {1, 1}, {0, 0}, {2, 2}};
    for (auto [lives, hearts] : cases) {
        hero->Lives = lives;
        Hud()->UpdateHpImage();
        EXPECT_EQ(HeartsShown(), hearts) << lives << " lives";
    }
    EXPECT_TRUE(Shown("Heart2"));  // the hearts themselves stay; only their fills switch
}

TEST_F(HudTest, SnapshotsAndRestoresRedrawTheHearts) {
    Boot(1, 2);
    OpenLevel({Hero(), Object("Snapshots", "", {Component("Assets.Scripts.SaveLoadMenu")})});
    h.StepPhysics(1);  // the level's first snapshot
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    ASSERT_NE(hero, nullptr);

    hero->Lives = 0;
    Hud()->UpdateHpImage();
    ASSERT_EQ(HeartsShown(), 0);
    SaveLoadMenu::Instance->SaveGame(false);  // a snapshot gives two lives and shows them
    EXPECT_EQ(hero->Lives, 2);
    EXPECT_EQ(HeartsShown(), 2);

    hero->Lives = 1;  // not drawn yet
    SaveLoadMenu::Instance->LoadGame(false);
    EXPECT_EQ(HeartsShown(), 1);
    EXPECT_FALSE(h.Log().Contains("there is no HUD in the scene"));
}

TEST_F(HudTest, CollectedSoulsAreCountedAtOnceAndDrawnOnlyWhenTheCounterIsRedrawn) {
    Boot(1, 2);
    OpenLevel({Enemy("Small", NPCtype::Small, 1), Enemy("Large", NPCtype::Large, 2)});
    UIController* hud = Hud();
    EXPECT_EQ(SoulsText(), "0/8");
    hud->AddSouls(1);
    EXPECT_EQ(hud->SoulsCollected, 1);
    EXPECT_EQ(SoulsText(), "0/8");
    hud->BounceSoulsCounter();
    EXPECT_EQ(SoulsText(), "1/8");
    hud->AddSouls(1);
    hud->ForceUpdateSouls();
    EXPECT_EQ(SoulsText(), "2/8");
    hud->SetSouls(7);
    EXPECT_EQ(SoulsText(), "2/8");
    hud->UpdateSouls();
    EXPECT_EQ(SoulsText(), "7/8");
}

class BossBarTest : public HudTest {
  public:
    void SetUp() override {
        Boot(1, 10);
        OpenLevel({Hero(), Object("Snapshots", "", {Component("Assets.Scripts.SaveLoadMenu")}),
                   Identified("Boss",
                              {Component("Tests.HudEnemy",
                                         {{"Kind", static_cast<int>(NPCtype::Boss)}, {"Hp", 30}})}),
                   Identified("Probe", {Component("Tests.SnapshotProbe")})});
        boss = Find("Boss")->GetComponent<HudEnemy>();
        probe = Find("Probe")->GetComponent<SnapshotProbe>();
        probe->Note = [] {
            return std::string(Shown("FirstMark") ? "first" : "-") + "/" +
                   (Shown("SecondMark") ? "second" : "-");
        };
        h.StepPhysics(1);
        ASSERT_EQ(probe->Seen.size(), 1u);  // the level's first snapshot
        probe->Seen.clear();
    }
    void Hit(int hp) {
        boss->Hp = hp;
        Hud()->UpdateBossHpIndicator();
    }
    // The lost-hit-points effects under the bar's image.
    std::vector<engine::ParticleSystem*> Effects() const {
        std::vector<engine::ParticleSystem*> out;
        for (engine::Transform* child : FindAny("Bar")->GetTransform()->Children()) {
            if (child->GetGameObject()->IsAlive())
                out.push_back(child->GetGameObject()->GetComponent<engine::ParticleSystem>());
        }
        return out;
    }

    HudEnemy* boss = nullptr;
    SnapshotProbe* probe = nullptr;
};

TEST_F(BossBarTest, TheBarFallsWithTheBossAndEachMarkTakesOneSnapshotOnce) {
    FSMCharacterControl::Instance->Lives = 0;
    Hud()->SetBossHpView(boss);
    EXPECT_TRUE(Shown("BossHpHolder"));
    EXPECT_FLOAT_EQ(BarFill(), 1);

    // A call at full health only sets the fill.
    Hud()->UpdateBossHpIndicator();
    EXPECT_TRUE(Effects().empty());

    struct Step {
        int hp;
        bool first, second;
        Strings snapshots;
    };
    const Step steps[] = {
        {25, false, false, {}},
        {20, false, false, {}},  // 20/30 is still above 0.666
        {19, true, false, {"first/-"}},
        {12, true, false, {"first/-"}},
        {10, true, false, {"first/-"}},  // 10/30 is still above 0.333
        {9, true, true, {"first/-", "first/second"}},
        {3, true, true, {"first/-", "first/second"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hp);
        Hit(s.hp);
        EXPECT_FLOAT_EQ(BarFill(), s.hp / 30.0f);
        EXPECT_EQ(Shown("Separator1"), !s.first);
        EXPECT_EQ(Shown("FirstMark"), s.first);
        EXPECT_EQ(Shown("Separator2"), !s.second);
        EXPECT_EQ(Shown("SecondMark"), s.second);
        EXPECT_EQ(probe->Seen, s.snapshots);
    }
    // Every snapshot gives the hero two lives again.
    EXPECT_EQ(FSMCharacterControl::Instance->Lives, 2);
}

TEST_F(BossBarTest, EveryHitBurstsParticlesOverThePartOfTheBarItTookAway) {
    Hud()->SetBossHpView(boss);
    Hit(25);
    std::vector<engine::ParticleSystem*> effects = Effects();
    ASSERT_EQ(effects.size(), 1u);
    engine::ParticleSystem* effect = effects[0];
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->GetGameObject()->ActiveSelf());
    const auto& shape = effect->Shape();
    EXPECT_TRUE(shape.enabled);
    EXPECT_EQ(shape.shapeType, engine::ParticleSystemShapeType::Box);
    EXPECT_FLOAT_EQ(shape.scale.x, 5.0f / 30 * 7);
    EXPECT_FLOAT_EQ(shape.scale.y, 1.5f);
    EXPECT_FLOAT_EQ(shape.scale.z, 20);
    EXPECT_FLOAT_EQ(shape.position.x, 3.7f);  // the fill before the hit was 1
    ASSERT_EQ(effect->Emission().BurstCount(), 1);
    const auto burst = effect->Emission().GetBurst(0);
    EXPECT_EQ(burst.count, 250);  // 1500 / 30 particles per hit point lost
    EXPECT_EQ(burst.time, 0);
    EXPECT_EQ(burst.cycleCount, 1);
    EXPECT_FLOAT_EQ(burst.repeatInterval, 0.01f);
    h.Step();
    EXPECT_EQ(effect->ParticleCount(), 250);

    Hit(19);
    ASSERT_EQ(Effects().size(), 2u);
    const auto& second = Effects()[1]->Shape();
    EXPECT_FLOAT_EQ(second.scale.x, 6.0f / 30 * 7);
    EXPECT_FLOAT_EQ(second.position.x, -12.1f + (3.7f + 12.1f) * (25.0f / 30));

    h.StepSeconds(3.1f);
    EXPECT_TRUE(Effects().empty());  // each effect goes 3 s after its hit
}

TEST_F(BossBarTest, OneHitPastBothMarksTakesBothSnapshotsFirstMarkFirst) {
    Hud()->SetBossHpView(boss);
    Hit(9);
    EXPECT_EQ(probe->Seen, (Strings{"first/-", "first/second"}));
    // Healing above the maximum only sets the (full) fill.
    Hit(35);
    EXPECT_FLOAT_EQ(BarFill(), 1);
    EXPECT_EQ(Effects().size(), 1u);
}

TEST_F(BossBarTest, TwoThirdsOfFiveHundredPassesTheFirstMark) {
    boss->Hp = 500;
    Hud()->SetBossHpView(boss);
    Hit(334);
    EXPECT_FALSE(Shown("FirstMark"));
    Hit(333);
    EXPECT_TRUE(Shown("FirstMark"));
}

TEST_F(BossBarTest, ARestoreRedrawsTheBarFromTheRestoredBossButKeepsTheContinuesCount) {
    Hud()->SetBossHpView(boss);
    Hit(19);  // snapshot at the first mark
    Hit(12);
    Hud()->AddSouls(4);
    Hud()->AdWatches = 2;
    EXPECT_FLOAT_EQ(BarFill(), 12.0f / 30);

    SaveLoadMenu::Instance->LoadGame(false);
    EXPECT_EQ(boss->Hp, 19);
    EXPECT_FLOAT_EQ(BarFill(), 19.0f / 30);  // the HUD's "CheckpointActivation"
    EXPECT_EQ(Hud()->SoulsCollected, 0);     // storable fields come back
    EXPECT_EQ(Hud()->AdWatches, 2);          // the continues count on
    EXPECT_TRUE(Shown("FirstMark"));
    EXPECT_FALSE(Shown("SecondMark"));
}

// A restore to the level's first snapshot, taken before the bar was set up, brings back an
// empty maximum while the bar is up and still follows the boss.
TEST_F(BossBarTest, ARestoreFromBeforeTheBarTakesTheMaximumAgainFromTheBoss) {
    Hud()->SetBossHpView(boss);
    Hit(25);
    SaveLoadMenu::Instance->LoadGame(false);
    EXPECT_EQ(boss->Hp, 30);
    EXPECT_EQ(Hud()->_maximumBossHp, 30);
    EXPECT_FLOAT_EQ(Hud()->_particlesToEmit, 1500.0f / 30);
    EXPECT_FLOAT_EQ(BarFill(), 1);
    h.StepSeconds(3.5f);  // the first hit's effect has gone
    probe->Seen.clear();
    Hit(19);
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_FLOAT_EQ(BarFill(), 19.0f / 30);
    EXPECT_EQ(probe->Seen, Strings{"first/-"});
}

TEST_F(BossBarTest, AMaximumThatStaysEmptyShowsAnEmptyBarWithoutEffectOrMark) {
    Hud()->SetBossHpView(boss);
    Hud()->_maximumBossHp = 0;
    Hit(0);
    EXPECT_FLOAT_EQ(BarFill(), 0);
    EXPECT_FLOAT_EQ(Hud()->_particlesToEmit, 0);
    EXPECT_TRUE(Effects().empty());
    EXPECT_FALSE(Shown("FirstMark"));
    EXPECT_TRUE(probe->Seen.empty());
}

TEST_F(BossBarTest, HitPointsThatRoseSinceTheLastUpdateBurstNothing) {
    Hud()->SetBossHpView(boss);
    Hit(20);
    h.StepSeconds(3.5f);
    ASSERT_TRUE(Effects().empty());
    Hit(25);  // above the last value the bar saw
    EXPECT_TRUE(Effects().empty());
    EXPECT_FLOAT_EQ(BarFill(), 25.0f / 30);
    Hit(15);
    EXPECT_EQ(Effects().size(), 1u);
}

TEST_F(HudTest, TheContinueOfferGrantsOneRestoreWithTwoLivesPerWatchedVideo) {
    auto ads = std::make_shared<engine::FakeAdvertising>();
    engine::Advertising::Install(ads);
    Boot(1, 4, /*withAds=*/true);
    const std::vector<json> level = {
        Hero(), Object("Snapshots", "", {Component("Assets.Scripts.SaveLoadMenu")})};

    // No video to show: the death screen follows at once.
    OpenLevel(level);
    Hud()->ShowWatchADPropositionScreen();
    EXPECT_TRUE(h.Log().Contains("reward video not available"));
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::DeathScreen);
    EXPECT_FALSE(Shown("ADPropositionScreen"));

    ads->SetRewardedVideoLoaded(true);
    OpenLevel(level);
    h.StepPhysics(1);  // the level's first snapshot
    UIController* hud = Hud();
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    hero->Lives = 0;
    sounds.clear();
    hud->ShowWatchADPropositionScreen();
    EXPECT_TRUE(h.Log().Contains("reward video available"));
    EXPECT_EQ(sounds, (Strings{"Menu_down"}));
    EXPECT_TRUE(Shown("ADPropositionScreen"));
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Playing);

    // Accepted twice before the video closes (closed early, too): still one continue.
    hud->ConfirmWatchAd();
    hud->ConfirmWatchAd();
    EXPECT_EQ(h.Log().Count("reward video start try"), 2);
    EXPECT_EQ(ads->ShowCount(), 2);
    hud->AddSouls(3);
    ads->SendVideoPlayed(/*watchedToEnd=*/false);
    h.Step(2);
    EXPECT_TRUE(h.Log().Contains("Video closed"));
    EXPECT_FALSE(h.Log().Contains("reward video watched"));  // 0.1 s of game time later
    h.StepSeconds(0.1f);
    EXPECT_EQ(h.Log().Count("reward video watched"), 1);
    EXPECT_EQ(hud->AdWatches, 1);
    EXPECT_EQ(hero->Lives, 2);
    EXPECT_EQ(hud->SoulsCollected, 0);  // the last snapshot was restored
    h.StepSeconds(0.3f);
    EXPECT_FALSE(Shown("ADPropositionScreen"));

    // The handler went with it: a later close grants nothing.
    ads->SendVideoPlayed(true);
    h.StepSeconds(0.3f);
    EXPECT_EQ(hud->AdWatches, 1);

    // Declined: the offer hides and the death screen follows.
    hud->ShowWatchADPropositionScreen();
    hud->DeclineWatchAd();
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::DeathScreen);
    EXPECT_TRUE(Shown("DeathScreen(Clone)"));
    h.StepSeconds(0.3f);
    EXPECT_FALSE(Shown("ADPropositionScreen"));
    EXPECT_EQ(hud->AdWatches, 1);

    // A restart counts from zero again.
    hud->RestartOk();
    h.Step();
    ASSERT_NE(Hud(), nullptr);
    EXPECT_EQ(Hud()->AdWatches, 0);
}

TEST_F(HudTest, TheActionButtonBelongsToTheLastObjectThatAskedForIt) {
    Boot(1, 2);
    OpenLevel({Object("Lever", "", {Component("Tests.HudLever")}),
               Object("Puddle", "", {Component("Tests.HudLever")})});
    auto* lever = Find("Lever")->GetComponent<HudLever>();
    auto* puddle = Find("Puddle")->GetComponent<HudLever>();
    UIController* hud = Hud();

    hud->Action();  // no owner: it only hides the button
    EXPECT_FALSE(Shown("ActionButton"));

    hud->SetActionButtonActive(lever);
    hud->SetActionButtonActive(puddle);
    EXPECT_TRUE(Shown("ActionButton"));
    EXPECT_EQ(hud->ActionObject.Get(), puddle);
    hud->Action();
    EXPECT_EQ(puddle->Presses, 1);
    EXPECT_EQ(lever->Presses, 0);
    EXPECT_FALSE(Shown("ActionButton"));
    EXPECT_EQ(hud->ActionObject.Get(), nullptr);

    // Any object's withdrawal hides it and forgets the owner.
    hud->SetActionButtonActive(lever);
    hud->SetActionButtonInactive();
    EXPECT_FALSE(Shown("ActionButton"));
    hud->Action();
    EXPECT_EQ(lever->Presses, 0);

    // A destroyed owner is never pressed.
    hud->SetActionButtonActive(lever);
    engine::Destroy(Find("Lever"));
    hud->Action();
    EXPECT_EQ(lever->Presses, 0);
}

// Screen 1920 × 1080 at the reference resolution: canvas units are pixels. The control panel's
// buttons sit at the lower-right corner, the joystick's touch area is the left half.
TEST_F(HudTest, TouchButtonsAskTheHeroAndTheJoystickShowsUnderTheFingerAndDrivesTheAxes) {
    Boot(1, 2);
    OpenLevel({Hero(), Object("Lever", "", {Component("Tests.HudLever")})});
    h.StepSeconds(0.4f);  // shots need ShootDelay since the last one
    FSMCharacterControl* hero = FSMCharacterControl::Instance.Get();
    int fights = 0, shots = 0;
    hero->OnFightUsedDelegate.Add([&] { ++fights; });
    hero->OnPlayerShootDelegate.Add([&] { ++shots; });
    auto tap = [&](int finger, engine::Vector2 at) {
        input.PutTouch(finger, at);
        h.Step();
        input.LiftTouch(finger);
        h.Step();
    };

    tap(1, {1920 - 190, 190});
    EXPECT_TRUE(hero->WasJumpPressed);
    tap(1, {1920 - 450, 150});
    EXPECT_TRUE(hero->WasAttackPressed);
    EXPECT_EQ(fights, 1);
    tap(1, {1920 - 190, 450});
    EXPECT_EQ(shots, 1);
    auto* lever = Find("Lever")->GetComponent<HudLever>();
    Hud()->SetActionButtonActive(lever);
    tap(1, {1920 - 450, 420});
    EXPECT_EQ(lever->Presses, 1);
    EXPECT_FALSE(Shown("ActionButton"));

    // The joystick appears where the finger lands and follows it, within its range.
    EXPECT_FALSE(Shown("Joystick"));
    input.PutTouch(5, {300, 400});
    h.Step();
    ASSERT_TRUE(Shown("Joystick"));
    auto* stick = Find("Joystick")->GetComponent<engine::RectTransform>();
    EXPECT_EQ(stick->AnchoredPosition(), engine::Vector2(300, 400));
    h.Step();
    EXPECT_FLOAT_EQ(engine::TouchControls::GetAxis("Horizontal"), 0);
    EXPECT_TRUE(engine::TouchControls::AxisHeld("Horizontal"));

    const struct {
        engine::Vector2 finger;
        float horizontal, vertical;
    } moves[] = {{{360, 400}, 0.6f, 0},
                 {{500, 400}, 1, 0},
                 {{300, 330}, 0, -0.7f},
                 {{240, 480}, -0.6f, 0.8f}};
    for (const auto& m : moves) {
        input.PutTouch(5, m.finger);
        h.Step();
        EXPECT_NEAR(engine::TouchControls::GetAxis("Horizontal"), m.horizontal, 1e-4f);
        EXPECT_NEAR(engine::TouchControls::GetAxis("Vertical"), m.vertical, 1e-4f);
    }
    EXPECT_EQ(Find("Knob")->GetComponent<engine::RectTransform>()->AnchoredPosition(),
              engine::Vector2(-60, 80));

    // Another finger jumps meanwhile; the stick keeps its own finger.
    hero->WasJumpPressed = false;
    tap(6, {1920 - 190, 190});
    EXPECT_TRUE(hero->WasJumpPressed);
    EXPECT_NEAR(engine::TouchControls::GetAxis("Horizontal"), -0.6f, 1e-4f);

    // Lifted: the joystick goes and the axes are the engine's own again.
    input.LiftTouch(5);
    h.Step();
    EXPECT_FALSE(Shown("Joystick"));
    EXPECT_FALSE(engine::TouchControls::AxisHeld("Horizontal"));
    EXPECT_FALSE(engine::TouchControls::AxisHeld("Vertical"));
    input.SetAxis("Horizontal", 1);
    h.Step();
    EXPECT_FLOAT_EQ(engine::TouchControls::GetAxis("Horizontal"), 1);
}

TEST_F(HudTest, PanelEventsHideAPanelAndResumeTheGame) {
    Boot(1, 2);
    OpenLevel();
    Hud()->Pause();
    h.StepSeconds(0.3f);
    auto* events = FindAny("PauseScreen")->GetComponent<UIAnimation>();
    events->ResumeGameEvent();
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::Playing);
    EXPECT_TRUE(Shown("CountDown(Clone)"));
    h.StepSeconds(0.3f);
    EXPECT_FALSE(Shown("PauseScreen"));

    FindAny("RestartConfirmPanel")->SetActive(true);
    h.StepSeconds(0.3f);
    FindAny("RestartConfirmPanel")->GetComponent<UIAnimation>()->TryToHideAnimation();
    h.Step();
    EXPECT_TRUE(Hud()->UIanimationInProgress);
    h.StepSeconds(0.3f);
    EXPECT_FALSE(Shown("RestartConfirmPanel"));
    EXPECT_FALSE(Hud()->UIanimationInProgress);
}

// A level opened without the HUD's links, the game manager or a hero: every step that needs one
// logs a line and is skipped.
TEST_F(HudTest, AHudWithoutItsSceneLinksLogsEachMissingStepAndCarriesOn) {
    h.LoadSceneFromString("Bare", R"({"objects": [
        {"name": "HUD", "components": [{"class": "Assets.Scripts.UI.UIController"}]}]})");
    h.Step();
    UIController* hud = Hud();
    ASSERT_NE(hud, nullptr);
    hud->Pause();
    hud->ResumeButtonClick();
    hud->Win();
    hud->Lost();
    hud->Jump();
    hud->SetBossHpView(nullptr);
    hud->UpdateBossHpIndicator();
    hud->RestartOk();
    hud->Action();
    for (const char* line :
         {"UIController.Start: the scene gives no CanvasPlayingTransform for \"Canvas/2 Ways "
          "Joystick\"; that step is skipped",
          "UIController.UpdateHpImage: there is no hero in the level; that step is skipped",
          "UIController.UpdateSouls: the scene gives no SoulsText; that step is skipped",
          "UIController.SetterChapter: there is no game manager; that step is skipped",
          "UIController.Pause: the scene gives no PauseScreen; that step is skipped",
          "UIController.ResumeButtonClick: the scene gives no Countdown; that step is skipped",
          "UIController.Win: the scene gives no CanvasPauseTransform for \"Canvas/WinScreen\"; "
          "that step is skipped",
          "UIController.SetWinScreen: there is no win screen to show the grade; that step is "
          "skipped",
          "UIController.SetWinScreen: there is no game manager to record the stars; that "
          "step is skipped",
          "UIController.Lost: the scene gives no HitPoints; that step is skipped",
          "UIController.Jump: there is no hero in the level; that step is skipped",
          "UIController.SetBossHpView: no boss was given; that step is skipped",
          "UIController.UpdateBossHpIndicator: no boss is shown on the bar; that step is "
          "skipped",
          "UIController.RestartOk: there is no game manager; that step is skipped"})
        EXPECT_TRUE(h.Log().Contains(line)) << line;
}

}  // namespace
}  // namespace game::hud_test
