// The HUD's screens: pause and the resume countdown, the confirmations, the back key, the death
// screen and the win screen with its grading.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/key_code.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/hud/ui_countdown.hpp"
#include "game/ui/hud/win_screen_holder.hpp"
#include "tests/game/ui/hud/hud_fixture.hpp"

namespace game::hud_test {
namespace {

using Strings = std::vector<std::string>;

// Neither the lookup nor the component is tested before use, so the name must belong to an object
// that Find returns and that carries a Text.
std::string TextOf(const char* name) {
    return engine::GameObject::Find(name)->GetComponent<engine::Text>()->GetText();
}

// A soul lying in the level, or one that belongs to a box.
json FreeSoul(const std::string& id, bool boxed = false) {
    // The empty second argument is the one the box in the first test also passes. The component's
    // Boxed field is what tells a loose soul from one that belongs to a box.
    json o = Object(id, "",
                    {Component("Assets.Scripts.AdditionalObjects.CoinSoul", {{"Boxed", boxed}})});
    // Object gives no tag of its own here, so it is added to the finished JSON.
    o["tag"] = "Soul";
    return o;
}

// One level holds something of each kind the count has to accept or leave out. The same boot is
// then used to look at the controls the HUD makes for itself and at what a second HUD does.
TEST_F(HudTest, AtStartItCountsTheSoulsMakesTheControlsAndTitlesTheChapter) {
    Boot(2, 3);
    OpenLevel(
        {Enemy("Small1", NPCtype::Small, 1), Enemy("Small2", NPCtype::Small, 1),
         Enemy("Small3", NPCtype::Small, 1), Enemy("Small4", NPCtype::Small, 1),
         Enemy("Large", NPCtype::Large, 3), Enemy("Boss", NPCtype::Boss, 10),
         Enemy("Claw", NPCtype::Damage, 1), Enemy("FarAway", NPCtype::Small, 1, /*active=*/false),
         FreeSoul("Soul1"), FreeSoul("Soul2"), FreeSoul("Soul3"), FreeSoul("Boxed", /*boxed=*/true),
         Object("Box", "",
                {Component("Assets.Scripts.AdditionalObjects.CoinBox", {{"CoinsCount", 3}})})});
    UIController* hud = Hud();
    ASSERT_NE(hud, nullptr);
    // The sum is 12 + 5 + 3 + 3 = 23, the number SoulsText shows after the slash. Four Small
    // enemies at 3 each make the 12; FarAway is a fifth Small one, but it is switched off and adds
    // nothing.
    EXPECT_EQ(hud->MaxSouls, 4 * 3 + 5 + 3 + 3);
    EXPECT_EQ(TextOf("SoulsText"), "0/23");
    // The title of chapter 2 is looked up at the end of the first frame.
    EXPECT_EQ(TextOf("ChapterText"), "Swamp");

    engine::Transform* playing = Find("CanvasPlaying")->GetTransform();
    ASSERT_NE(hud->_joystick.Get(), nullptr);
    EXPECT_EQ(hud->_joystick->GetTransform()->Parent(), playing);
    EXPECT_EQ(hud->_joystick->Name(), "2 Ways Joystick(Clone)");
    ASSERT_NE(hud->ControlPanel.Get(), nullptr);
    EXPECT_EQ(hud->ControlPanel->GetTransform()->Parent(), playing);
    ASSERT_NE(hud->ActionButton.Get(), nullptr);
    // The action button is taken from the control panel by position, as the child with index 3.
    // Reordering the children in that template would hand the HUD another object.
    EXPECT_EQ(hud->ActionButton->GetTransform(), hud->ControlPanel->GetTransform()->GetChild(3));
    EXPECT_FALSE(hud->ActionButton->ActiveSelf());
    ASSERT_NE(hud->Countdown.Get(), nullptr);
    EXPECT_EQ(hud->Countdown->GetTransform()->Parent(), Find("CanvasPause")->GetTransform());
    EXPECT_FALSE(hud->Countdown->ActiveSelf());  // it counts only when Resume switches it on
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Playing);

    // A second HUD in the scene removes its own object.
    engine::Handle<engine::GameObject> second(h.Create("Second HUD"));
    // The handle, unlike a raw pointer, reads null once its object is destroyed, so it can show
    // after the next frame that the newcomer is gone while Hud() still gives the first one.
    second->AddComponent<UIController>();
    h.Step();
    EXPECT_EQ(second.Get(), nullptr);
    EXPECT_EQ(Hud(), hud);
    // The shipped templates load cleanly; a level without a hero has no hearts to show.
    Strings hudProblems;
    // rfind with position 0 is a starts-with test. Lines from other classes are left out, so this
    // check covers just the HUD's own messages and those about resources.
    for (const std::string& line : Problems()) {
        if (line.rfind("UIController", 0) == 0 || line.rfind("resources/", 0) == 0)
            hudProblems.push_back(line);
    }
    EXPECT_EQ(hudProblems,
              (Strings{"UIController.UpdateHpImage: there is no hero in the level; that step is "
                       "skipped"}));
}

// Pause sets the time scale to 0, and both the panels and the countdown have to run in spite of
// it. Resume changes the state at once, but the time scale goes back to 1 when the countdown ends,
// so the two disagree for about three seconds.
TEST_F(HudTest, PauseFreezesTheGameAndResumeRunsItAfterThreeRealSecondsOfCountdown) {
    Boot(1, 3);
    OpenLevel();
    UIController* hud = Hud();
    std::vector<std::pair<std::string, float>> timer;
    // The listener goes in before the countdown is ever switched on, so the first tick is caught
    // too. Ticks are stamped with real time because scaled time stands still during the countdown.
    hud->Countdown->GetComponent<UICountdown>()->SoundEvent.AddListener(
        [&](const std::string& clip, bool, int, int) {
            timer.emplace_back(clip, engine::Time::RealtimeSinceStartup());
        });

    hud->Pause();
    EXPECT_EQ(sounds, (Strings{"Click", "Menu_down"}));
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_TRUE(Shown("PauseScreen"));
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Pause);

    // While the pause screen's show animation runs, Resume is ignored.
    h.Step();
    // The flag is looked at after one frame of the show animation. While it is set, a click on
    // Resume has no effect at all: no sound and no change of state.
    EXPECT_TRUE(hud->UIanimationInProgress);
    sounds.clear();
    hud->ResumeButtonClick();
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Pause);

    h.StepSeconds(0.3f);  // the panel animates on real time although the game stands still
    EXPECT_FALSE(hud->UIanimationInProgress);
    hud->ResumeButtonClick();
    // The order is the reverse of Pause, which clicks first and then plays the menu sound. The
    // comparison is exact, so swapping the two calls fails here.
    EXPECT_EQ(sounds, (Strings{"Menu_up", "Click"}));
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Playing);
    EXPECT_TRUE(Shown("CountDown(Clone)"));
    // This is the zero point for the first tick, taken right after the click.
    const float resumedAt = engine::Time::RealtimeSinceStartup();

    // 2.9 seconds stop just short of the end and the 0.3 below pass it, at 3.2 in all. Together
    // they pin the countdown to about three seconds.
    h.StepSeconds(2.9f);
    EXPECT_EQ(engine::Time::TimeScale(), 0);  // still frozen, though the state is Playing
    EXPECT_FALSE(Shown("PauseScreen"));       // its hide animation switched it off
    h.StepSeconds(0.3f);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(Shown("CountDown(Clone)"));

    // The ticks fall at about 0, 1 and 2 seconds after Resume. The end of the third second starts
    // the game without a sound, so there are three entries and not four.
    ASSERT_EQ(timer.size(), 3u);
    EXPECT_EQ(timer[0].first, "Timer_3");
    EXPECT_EQ(timer[1].first, "Timer_2");
    EXPECT_EQ(timer[2].first, "Timer_1");
    EXPECT_NEAR(timer[0].second - resumedAt, 0, 0.05f);
    EXPECT_NEAR(timer[1].second - timer[0].second, 1, 0.05f);
    EXPECT_NEAR(timer[2].second - timer[1].second, 1, 0.05f);
    const auto* countdown = hud->Countdown->GetComponent<UICountdown>();
    // Sprite index 0 is the digit 1. The countdown object is switched off by now, but it still
    // exists and is reached through the HUD's handle, so its last sprite can be read.
    EXPECT_EQ(countdown->Numbers->GetSprite(), countdown->NumberSprites[0]);  // "1" last
}

// One escape press in each screen state.
TEST_F(HudTest, TheBackKeyActsByTheScreenState) {
    // setUp runs in a freshly opened level and brings it to the state under test. check runs one
    // frame after the key press and gets a handle, because in some cases the HUD that took the key
    // is destroyed.
    struct Case {
        const char* name;
        std::function<void(HudTest&)> setUp;
        std::function<void(HudTest&, const engine::Handle<UIController>&)> check;
    };
    const Case cases[] = {
        {"playing pauses", [](HudTest&) {},
         [](HudTest& t, const engine::Handle<UIController>& hud) {
             // Escape gives the same state, time scale and sounds as a direct call to Pause().
             EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Pause);
             EXPECT_EQ(engine::Time::TimeScale(), 0);
             EXPECT_EQ(t.sounds, (Strings{"Click", "Menu_down"}));
         }},
        {"pause resumes",
         [](HudTest& t) {
             // The wait lets the show animation finish, since a resume during it is ignored. The
             // sounds of opening the screen are then dropped, so the check sees just those of the
             // key press.
             t.Hud()->Pause();
             t.h.StepSeconds(0.3f);
             t.sounds.clear();
         },
         [](HudTest& t, const engine::Handle<UIController>& hud) {
             EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Playing);
             EXPECT_TRUE(Shown("CountDown(Clone)"));
             EXPECT_EQ(t.sounds, (Strings{"Menu_up", "Click"}));
         }},
        {"the win screen returns to the menu", [](HudTest& t) { t.Hud()->Win(); },
         [](HudTest& t, const engine::Handle<UIController>&) {
             // The key asks for the scene in one frame, and the test looks for the new one after a
             // further frame.
             t.h.Step();
             EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
         }},
        {"the death screen restarts", [](HudTest& t) { t.Hud()->Lost(); },
         [](HudTest& t, const engine::Handle<UIController>& hud) {
             // Time scale and state are put back on the old HUD already in the frame of the key
             // press. The reload follows a frame later, so these two lines must come before the
             // Step.
             EXPECT_EQ(engine::Time::TimeScale(), 1);
             EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Playing);
             t.h.Step();
             EXPECT_EQ(hud.Get(), nullptr);  // the level was reloaded with a new HUD
             EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "L1_3");
             EXPECT_NE(t.Hud(), nullptr);
         }},
        {"a confirmation closes both and goes back",
         [](HudTest& t) {
             // Two waits are needed: the pause animation has to end before Restart is accepted,
             // and the confirmation's own animation has to end before Escape is pressed.
             t.Hud()->Pause();
             t.h.StepSeconds(0.3f);
             t.Hud()->Restart();
             t.h.StepSeconds(0.3f);
             t.sounds.clear();
         },
         [](HudTest& t, const engine::Handle<UIController>& hud) {
             // Escape goes back one level, to the pause screen from which the confirmation was
             // opened, not straight into the game.
             EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Pause);
             EXPECT_EQ(t.sounds, (Strings{"Click", "Click"}));
             // The state changes at once, but the panel is switched off at the end of its hide
             // animation, so its visibility is checked after the wait.
             t.h.StepSeconds(0.3f);
             EXPECT_FALSE(Shown("RestartConfirmPanel"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The time scale belongs to the engine and not to a level. The first two cases end with it
        // at 0, the second because its countdown is still running, so each pass starts by setting
        // it to 1.
        engine::Time::SetTimeScale(1);
        Boot(1, 3);
        OpenLevel();
        c.setUp(*this);
        // The handle is taken after setUp and before the key, so it names the HUD that handles the
        // press. If the level is reloaded it turns null, while Hud() finds the new one.
        engine::Handle<UIController> hud(Hud());
        input.TapKey(engine::KeyCode::Escape);
        h.Step();
        c.check(*this, hud);
        // The list lives in the fixture and outlasts the pass.
        sounds.clear();
    }
}

TEST_F(HudTest, ConfirmationsRememberTheStateTheyCameFromAndTheirNoKeepsItUntilEscape) {
    Boot(1, 3);
    OpenLevel();
    UIController* hud = Hud();
    hud->Pause();
    h.StepSeconds(0.3f);

    hud->ReturnToMenu();
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::ConfirmingScreen);
    EXPECT_TRUE(Shown("ToMenuConfirmPanel"));
    // One frame runs so that the panel's animation is under way when Restart is asked for.
    h.Step();
    // A confirmation panel's animation blocks the other requests until it is done.
    hud->Restart();
    EXPECT_FALSE(Shown("RestartConfirmPanel"));
    h.StepSeconds(0.3f);

    hud->ReturnToMenuNotOk();
    h.StepSeconds(0.3f);
    EXPECT_FALSE(Shown("ToMenuConfirmPanel"));
    // The No button closes the panel but leaves the state at ConfirmingScreen. The following
    // Escape is what brings back Pause, the state remembered when the confirmation was opened.
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::ConfirmingScreen);
    input.TapKey(engine::KeyCode::Escape);
    h.Step();
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Pause);

    // The win screen's restart confirmation is only switched on and off.
    hud->Win();
    // No frame runs between these calls and their checks, so the panel has to change within the
    // call itself, unlike the animated confirmations above.
    hud->WinRestartConfirm();
    EXPECT_TRUE(Shown("RestartWinConfirmPanel"));
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::ConfirmingScreen);
    sounds.clear();
    hud->WinRestartNotOk();
    EXPECT_FALSE(Shown("RestartWinConfirmPanel"));
    EXPECT_EQ(sounds, (Strings{"Click"}));

    // Yes: the time runs again and the level starts over.
    engine::Handle<UIController> old(hud);
    // RestartOk changes the time scale and the state before the reload. After the next Step the
    // raw pointer hud is no longer valid, which is why a handle was taken first and why Hud() is
    // asked again below.
    hud->RestartOk();
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::Playing);
    h.Step();
    EXPECT_EQ(old.Get(), nullptr);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "L1_3");

    // This is called in the fresh level with no confirmation open: the Yes handler does not depend
    // on the panel having been shown.
    Hud()->ReturnToMenuOk();
    h.Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

TEST_F(HudTest, TheDeathScreenHidesThePlayControlsAndItsButtonsRestartOrLeave) {
    Boot(1, 3);
    OpenLevel();
    UIController* hud = Hud();
    // Pausing first gives Lost a visible pause screen to hide and a time scale of 0 to leave
    // alone. The 0 checked below comes from this call and not from Lost.
    hud->Pause();
    hud->Lost();
    EXPECT_EQ(hud->CurrentState(), InGameMenuStates::DeathScreen);
    // The list mixes objects made from templates, with (Clone) in their names, and objects of the
    // scene itself.
    for (const char* off : {"2 Ways Joystick(Clone)", "ControlPanel(Clone)", "PauseButton",
                            "PauseScreen", "Souls", "HitPoints"})
        EXPECT_FALSE(Shown(off)) << off;
    engine::GameObject* screen = Find("DeathScreen(Clone)");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetTransform()->Parent(), Find("CanvasPause")->GetTransform());
    EXPECT_EQ(screen->GetTransform()->GetSiblingIndex(), 0);  // below the other screens
    EXPECT_EQ(engine::Time::TimeScale(), 0);                  // untouched
    h.StepSeconds(0.3f);
    EXPECT_EQ(screen->GetTransform()
                  ->Find("RestartButton")
                  ->Find("Label")
                  ->GetGameObject()
                  ->GetComponent<engine::Text>()
                  ->GetText(),
              "Restart");

    // Made once: a second death shows the same screen again.
    screen->SetActive(false);
    hud->Lost();
    EXPECT_EQ(Find("DeathScreen(Clone)"), screen);

    // The restart button acts when the finger leaves it (screen centre 960 × 540, button
    // 220 left of and 140 below it in reference units, which are pixels here).
    input.PutTouch(1, {960 - 220, 540 - 140});
    // With the finger still down nothing may happen: same level, time still stopped.
    h.Step();
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "L1_3");
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    input.LiftTouch(1);
    // The release is handled in this frame, which sets the time running but leaves the old HUD in
    // place. The handle has to be made now, because the next Step destroys that HUD.
    h.Step();
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    engine::Handle<UIController> dead(hud);
    h.Step();
    EXPECT_EQ(dead.Get(), nullptr);
    ASSERT_NE(Hud(), nullptr);

    // The menu button leaves for the main menu.
    Hud()->Lost();
    input.PutTouch(2, {960 + 220, 540 - 140});
    h.Step();
    input.LiftTouch(2);
    // One frame handles the release and the other brings in the main menu.
    h.Step(2);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
}

// The first flags describe the level as it is set up, the rest what the win screen must show for
// it.
struct Grade {
    const char* name;
    int level;
    // This bool is also passed to Enemy as its number, so it becomes 1 for a living enemy and 0
    // for a dead one.
    bool enemyAlive;
    bool soulLeft;
    int stars;
    bool enemiesOk;
    bool soulsOk;
};

TEST_F(HudTest, TheWinScreenGradesTheLevelAndRecordsTheStars) {
    // Below level ten the stars are one for winning, one more if no enemy is left alive and one
    // more if no soul is left: 1 + 0 + 1 = 2 for an enemy alive. Level ten shows both marks as
    // passed even with an enemy and a soul remaining.
    const Grade grades[] = {
        {"all enemies dead and every soul taken", 3, false, false, 3, true, true},
        {"an enemy alive", 3, true, false, 2, false, true},
        {"a soul left", 3, false, true, 2, true, false},
        {"neither", 3, true, true, 1, false, false},
        {"a tenth level always gives three", 10, true, true, 3, true, true},
    };
    for (const Grade& g : grades) {
        SCOPED_TRACE(g.name);
        Boot(1, g.level);
        // Clearing the record makes sure that the stars read later come from this win. Levels
        // count from 1 and the array from 0, so level 3 is entry 2.
        Manager()->OurInfo->Chapters[0].Stars[static_cast<std::size_t>(g.level - 1)] = 0;
        // Objects switched off by distance are not found by the grading.
        OpenLevel({Enemy("Dead", NPCtype::Small, 0), Enemy("Alive", NPCtype::Large, g.enemyAlive),
                   Enemy("Asleep", NPCtype::Small, 3, /*active=*/false),
                   Soul("FarSoul", /*active=*/false), Soul("Soul", g.soulLeft)});
        UIController* hud = Hud();
        // Chapter and level are packed into one number, so chapter 1, level 3 arrives as 103.
        // Comparing the whole vector also shows that the event came once.
        std::vector<int> finished;
        InfoLoadManager::OnLevelFinishedDelegate.Add(
            [&](int c, int l) { finished.push_back(c * 100 + l); }, Find("CanvasPlaying"));

        hud->Win();
        EXPECT_EQ(hud->CurrentState(), InGameMenuStates::WinScreen);
        EXPECT_TRUE(Shown("WinRestartButton"));
        EXPECT_TRUE(Shown("WinToMenuButton"));
        EXPECT_FALSE(Shown("ControlPanel(Clone)"));
        EXPECT_FALSE(Shown("FinalTitles"));
        engine::GameObject* screen = Find("WinScreen(Clone)");
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->GetTransform()->GetSiblingIndex(), 0);
        auto* holder = screen->GetComponent<WinScreenHolder>();
        EXPECT_EQ(hud->_winScreenHolder.Get(), holder);
        // The expected sprites are taken from the holder's own fields, so the test does not depend
        // on which images the template uses.
        EXPECT_EQ(holder->EnemiesFallImage->GetSprite(),
                  g.enemiesOk ? holder->OkImage : holder->NotOkImage);
        EXPECT_EQ(holder->SoulsCollectedImage->GetSprite(),
                  g.soulsOk ? holder->OkImage : holder->NotOkImage);
        // The stars are the platform's first three children and are lit from the left end of that
        // order: with two stars, children 0 and 1 are active and child 2 is not.
        engine::Transform* stars = holder->StarPlatform->GetTransform();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(stars->GetChild(i)->GetGameObject()->ActiveSelf(), i < g.stars) << i;
        EXPECT_EQ(Manager()->OurInfo->Chapters[0].Stars[static_cast<std::size_t>(g.level - 1)],
                  g.stars);
        // The result must reach the saved preferences as well as memory. Both numbers in the key
        // count from 0, so chapter 1, level 3 is Chapter0Level2.
        EXPECT_EQ(engine::Prefs::GetInt("Chapter0Level" + std::to_string(g.level - 1)), g.stars);
        // Points is 1 for every grade in the table; it does not follow the number of stars.
        EXPECT_EQ(Manager()->OurInfo->Chapters[0].Points[static_cast<std::size_t>(g.level - 1)], 1);
        EXPECT_EQ(finished, (std::vector<int>{100 + g.level}));

        // The win screen's animation sounds the stars that are shown, one by one.
        Strings starSounds;
        // Listening after Win() is early enough, because the sounds come from the animation, which
        // needs frames to run. 1.4 seconds are enough for all three stars.
        holder->SoundEvent().AddListener(
            [&](const std::string& clip, bool, int, int) { starSounds.push_back(clip); });
        h.StepSeconds(1.4f);
        Strings expected;
        for (int i = 1; i <= g.stars; ++i) expected.push_back("Star_" + std::to_string(i));
        EXPECT_EQ(starSounds, expected);
        EXPECT_EQ(engine::Time::TimeScale(), 1);
    }
}

// The boss still has 4 and a soul is left lying, so an ordinary level would give one star here.
// Chapter 5, level 10 is stored under the indexes 4 and 9.
TEST_F(HudTest, WinningTheLastBossRollsTheCreditsAndStillRecordsThreeStars) {
    Boot(5, 10);
    OpenLevel({Enemy("Boss", NPCtype::Boss, 4), Soul("Soul")});
    // The boss bar is switched on by hand, so finding it hidden below is the work of Win() and not
    // just the state it started in.
    FindAny("BossHpHolder")->SetActive(true);
    Hud()->Win();
    EXPECT_TRUE(Shown("FinalTitles"));
    for (const char* off :
         {"BossHpHolder", "WinRestartButton", "WinToMenuButton", "WinScreen(Clone)"})
        EXPECT_FALSE(Shown(off)) << off;
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::WinScreen);
    EXPECT_EQ(Manager()->OurInfo->Chapters[4].Stars[9], 3);
}

}  // namespace
}  // namespace game::hud_test
