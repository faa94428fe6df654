// The level's screens with a gamepad alone: pause with its confirmations, the resume countdown,
// the death and win screens and the continue offer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/services/fake_advertising.hpp"
#include "tests/game/ui/gamepad/gamepad_fixture.hpp"
#include "tests/game/ui/hud/hud_fixture.hpp"

namespace game::gamepad_test {
namespace {

using hud_test::HudTest;

// Only free functions such as HudCall can use this name: inside the fixtures, Hud finds the
// inherited member function first, so Hud() there is a call and not this string.
constexpr const char* Hud = "Assets.Scripts.UI.UIController";

// The listener's target is the object CanvasPlaying, so that id and the class above must match the
// HUD object the scene holds.
json HudCall(const char* method) {
    return Listener("CanvasPlaying", Hud, method);
}

// The HUD's roadmaps: 0 the pause screen (Resume, Restart, Menu from top to bottom), 1 and 2
// the two confirmations (Yes, No), 3 the continue offer (Watch, No).
std::vector<json> Roadmaps(std::vector<json>& objects) {
    // Adds a roadmap component to the object with this id, changing the caller's list in place,
    // and returns a reference to that component. Its position is taken after the append, so it
    // stays right however many components the fixture gave the panel. An unknown id yields a null
    // entry.
    auto holder = [&](const std::string& id, std::vector<std::string> buttons) {
        for (json& o : objects) {
            if (o["id"] != id) continue;
            json list = json::array();
            for (const std::string& b : buttons) list.push_back(Ref(b, 2));
            o["components"].push_back({{"class", "Assets.Scripts.UI.Gamepad.UIGamepadRoadmap"},
                                       {"fields", {{"GamepadObjects", list}}}});
            return Ref(id, static_cast<int>(o["components"].size()) - 1);
        }
        return json();
    };
    // The number after the parent is the button's place in its roadmap's list below, and
    // neighbours are looked up by it, so the two orders must agree: Restart is 1 here and second
    // in the PauseScreen list. The trailing 0 on the two No buttons is the roadmap that takes the
    // pad after use, the pause screen.
    std::vector<json> buttons = {
        Selectable("Resume", "PauseScreen", 0, {{"BottomObject", "Restart"}},
                   HudCall("ResumeButtonClick")),
        Selectable("Restart", "PauseScreen", 1, {{"TopObject", "Resume"}, {"BottomObject", "Menu"}},
                   HudCall("Restart")),
        Selectable("Menu", "PauseScreen", 2, {{"TopObject", "Restart"}}, HudCall("ReturnToMenu")),
        Selectable("RestartYes", "RestartConfirmPanel", 0, {{"RightObject", "RestartNo"}},
                   HudCall("RestartOk")),
        Selectable("RestartNo", "RestartConfirmPanel", 1, {{"LeftObject", "RestartYes"}},
                   HudCall("RestartNotOk"), 0),
        Selectable("MenuYes", "ToMenuConfirmPanel", 0, {{"RightObject", "MenuNo"}},
                   HudCall("ReturnToMenuOk")),
        Selectable("MenuNo", "ToMenuConfirmPanel", 1, {{"LeftObject", "MenuYes"}},
                   HudCall("ReturnToMenuNotOk"), 0),
        Selectable("Watch", "ADPropositionScreen", 0, {{"RightObject", "NoWatch"}},
                   HudCall("ConfirmWatchAd")),
        Selectable("NoWatch", "ADPropositionScreen", 1, {{"LeftObject", "Watch"}},
                   HudCall("DeclineWatchAd")),
    };
    // The position in this array is the roadmap's number, so moving the pause screen from the
    // front would send both No buttons elsewhere.
    json roadmaps = {holder("PauseScreen", {"Resume", "Restart", "Menu"}),
                     holder("RestartConfirmPanel", {"RestartYes", "RestartNo"}),
                     holder("ToMenuConfirmPanel", {"MenuYes", "MenuNo"}),
                     holder("ADPropositionScreen", {"Watch", "NoWatch"})};
    buttons.push_back({{"id", "Gamepad"},
                       {"name", "Gamepad"},
                       {"components",
                        {{{"class", "Assets.Scripts.UI.Gamepad.UIGamepadController"},
                          {"fields", {{"Roadmaps", roadmaps}}}}}}});
    return buttons;
}

class GamepadHudTest : public HudTest {
  protected:
    Pad pad{h, input};
    std::vector<std::string> levelEvents;

    // Connects the pad before the scene exists, so the first selection can light up at once. Boot
    // comes before the listener because Manager() is handed over with it. Ends with the input
    // guard run out, so a test may press straight away.
    void Open(bool withAds = false) {
        pad.Connect();
        Boot(1, 4, withAds);
        InfoLoadManager::OnLevelSwitchedDelegate.Add(
            [this](int c, int l) {
                levelEvents.push_back(std::to_string(c) + " " + std::to_string(l) + " @" +
                                      engine::SceneManager::ActiveSceneName());
            },
            Manager());
        std::vector<json> objects = HudObjects();
        // Roadmaps runs once, before the first pass, and adds its components to the panels already
        // in the list. The loop then walks the returned vector, so growing objects meanwhile is
        // harmless.
        for (json& o : Roadmaps(objects)) objects.push_back(std::move(o));
        h.LoadSceneFromString(LevelScene(1, 4), json{{"objects", objects}}.dump());
        h.Step(3);
        pad.Settle();
    }
    std::string Scene() const { return engine::SceneManager::ActiveSceneName(); }
    // Runs until the panels' animations are over.
    void Animate() { h.StepSeconds(0.3f); }
};

TEST_F(GamepadHudTest, ThePauseScreenAndItsConfirmationsAreUsedWithThePadAlone) {
    Open();
    // Submit while playing does nothing; Start pauses.
    pad.Submit();
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::Playing);
    pad.Settings();
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::Pause);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_TRUE(Controller()->IsOnSettings);
    // At 30 frames a second those 15 frames last 0.5 s, which leaves 0.1 s to spare.
    h.StepSeconds(0.6f);  // the highlight's 15 steps of 0.02 s take a frame each
    EXPECT_EQ(SelectedName(), "Resume");
    EXPECT_FLOAT_EQ(Selectable("Resume")->ImageBrightness(0), 1.2f);

    // Down to Restart, the question comes up with Yes selected; No goes back to the pause
    // screen's Restart.
    pad.Settle();
    pad.Flick(0, -1);
    EXPECT_EQ(SelectedName(), "Restart");
    pad.Settle();
    pad.Submit();
    EXPECT_TRUE(Shown("RestartConfirmPanel"));
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::ConfirmingScreen);
    h.Step();
    EXPECT_EQ(SelectedName(), "RestartYes");
    pad.Settle();
    pad.Flick(1, 0);
    EXPECT_EQ(SelectedName(), "RestartNo");
    pad.Settle();
    pad.Submit();
    // The panel hides with an animation and counts as shown until that ends.
    Animate();
    EXPECT_FALSE(Shown("RestartConfirmPanel"));
    // The pause roadmap kept its own selection while the confirmation had the pad, so it comes
    // back on Restart and not on Resume.
    EXPECT_EQ(SelectedName(), "Restart");

    // Down to Menu, then Yes: the main menu.
    pad.Settle();
    pad.Flick(0, -1);
    EXPECT_EQ(SelectedName(), "Menu");
    pad.Settle();
    pad.Submit();
    EXPECT_TRUE(Shown("ToMenuConfirmPanel"));
    h.Step();
    EXPECT_EQ(SelectedName(), "MenuYes");
    pad.Settle();
    pad.Submit();
    h.Step(3);
    EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(GamepadHudTest, RestartYesReloadsTheLevel) {
    Open();
    pad.Settings();
    Animate();
    pad.Settle();
    pad.Flick(0, -1);
    pad.Settle();
    pad.Submit();
    h.Step();
    pad.Settle();
    pad.Submit();
    h.Step(3);
    // Exactly one entry: opening the level in Open must add none, and the restart must switch only
    // once.
    EXPECT_EQ(levelEvents, std::vector<std::string>{"1 4 @" + LevelScene(1, 4)});
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(GamepadHudTest, StartResumesFromThePauseScreenAndDoesNothingDuringTheCountdown) {
    Open();
    pad.Settings();
    Animate();
    // Only 0.3 s after the first press and without Settle: Start is taken here although a second
    // Submit this early would not be.
    pad.Settings();
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::Playing);
    EXPECT_FALSE(Controller()->IsOnSettings);
    EXPECT_TRUE(Shown("CountDown(Clone)"));
    // Start while the countdown runs: nothing, and it still gives the time back after 3 s.
    h.StepSeconds(1);
    pad.Settings();
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::Playing);
    EXPECT_TRUE(Shown("CountDown(Clone)"));
    // Together with the second above this makes 3.2 s, just past the countdown's 3 s. Had the
    // extra Start begun it anew, it would be only 2.2 s in and still on screen.
    h.StepSeconds(2.2f);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_FALSE(Shown("CountDown(Clone)"));
}

struct EndScreenCase {
    const char* name;
    bool win;
    bool submit;
    const char* scene;  // the scene that follows; empty: the level again
};

// GamepadHudTest already brings in ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class EndScreenTest : public GamepadHudTest, public ::testing::WithParamInterface<EndScreenCase> {};

TEST_P(EndScreenTest, SubmitAndBackTakeTheScreensTwoWays) {
    const EndScreenCase& c = GetParam();
    Open();
    if (c.win) {
        Hud()->Win();
    } else {
        Hud()->Lost();
    }
    h.StepSeconds(0.5f);
    pad.Settle();
    if (c.submit) {
        pad.Submit();
    } else {
        pad.Cancel();
    }
    h.Step(4);
    // Reads the first character, so scene must point at a string and never be null.
    const bool again = *c.scene == 0;
    EXPECT_EQ(Scene(), again ? LevelScene(1, 4) : std::string(c.scene));
    // The level was the active scene before the press too, so its name alone cannot tell a restart
    // from a press that did nothing; the recorded switch can.
    if (again) {
        EXPECT_EQ(levelEvents, std::vector<std::string>{"1 4 @" + LevelScene(1, 4)});
    }
}

// Submit and back swap their meaning between the screens: submit restarts after a death but leaves
// after a win. The last argument turns each case's name into the test's suffix, as in
// .../DeathSubmitRestarts, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Screens, EndScreenTest,
    ::testing::Values(EndScreenCase{"DeathSubmitRestarts", false, true, ""},
                      EndScreenCase{"DeathBackLeaves", false, false, "MainMenu"},
                      EndScreenCase{"WinSubmitLeaves", true, true, "MainMenu"},
                      EndScreenCase{"WinBackRestarts", true, false, ""}),
    [](const ::testing::TestParamInfo<EndScreenCase>& info) { return info.param.name; });

TEST_F(GamepadHudTest, TheContinueOfferIsAnsweredWithThePad) {
    auto ads = std::make_shared<engine::FakeAdvertising>();
    // Installed and loaded before the offer is shown, since without a video ready the HUD goes
    // straight to the death screen.
    engine::Advertising::Install(ads);
    ads->SetRewardedVideoLoaded(true);
    Open(/*withAds=*/true);
    Hud()->ShowWatchADPropositionScreen();
    Animate();
    EXPECT_EQ(SelectedName(), "Watch");
    pad.Submit();
    // The fake counts the request but is never told that the video closed, so no continue is
    // granted and the offer stays up for the No below.
    EXPECT_EQ(ads->ShowCount(), 1);
    EXPECT_TRUE(Shown("ADPropositionScreen"));
    // No: the death screen.
    pad.Settle();
    pad.Flick(1, 0);
    EXPECT_EQ(SelectedName(), "NoWatch");
    pad.Settle();
    pad.Submit();
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::DeathScreen);
    // The installed service is shared by the whole process, so it is taken out again for the tests
    // that follow. The checks above are EXPECTs, which do not return on failure, so this line is
    // still reached.
    engine::Advertising::Install(nullptr);
}

}  // namespace
}  // namespace game::gamepad_test
