// The shipped main menu with a gamepad alone: the first menu and its windows, the chapter
// wheel, the level list and its popups, the settings with their sliders and difficulty list,
// and the way back from each.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/mathf.hpp"
#include "game/foundation/audio_manager.hpp"
#include "game/ui/gamepad/ui_gamepad_pizza_roadmap.hpp"
#include "game/ui/main_menu/rotating_ball.hpp"
#include "tests/game/ui/gamepad/gamepad_fixture.hpp"
#include "tests/game/ui/main_menu/menu_fixture.hpp"

namespace game::gamepad_test {
namespace {

class GamepadMenuTest : public menu_test::MenuTest {
  protected:
    Pad pad{h, input};

    void Open(int chapter = -1) {
        h.Prefs().SetInt(UIManager::TrailerKey, 1);
        pad.Connect();
        Boot();
        if (chapter > 0) Manager()->CurrentChapter = chapter;
        OpenMenu();
        h.StepSeconds(0.6f);
    }
    int Roadmap() const { return Controller()->_currentRoadmap; }
    // Moves one step and waits out the guard.
    void Move(float x, float y) {
        pad.Flick(x, y);
        pad.Settle();
    }
    void Use() {
        pad.Submit();
        h.StepSeconds(0.6f);  // panels animate in, the guard passes
    }
    void Back() {
        pad.Cancel();
        h.StepSeconds(0.6f);
    }
    // The selectable object named `name` under a window of the menu.
    static UIGamepadObject* In(const engine::Handle<engine::GameObject>& window,
                               const std::string& name) {
        engine::GameObject* go = Under(window, name);
        return go != nullptr ? go->GetComponent<UIGamepadObject>() : nullptr;
    }
    static bool IsSelected(const UIGamepadObject* object) {
        UIGamepadRoadmap* roadmap = Controller()->CurrentRoadmap();
        return object != nullptr && roadmap != nullptr && roadmap->Selected() == object;
    }
    static RotatingBall* Wheel() {
        return engine::GameObject::Find("Worlds")->GetComponent<RotatingBall>();
    }
};

TEST_F(GamepadMenuTest, TheFirstMenuAndItsWindowsAreUsedAndLeftWithThePad) {
    Open();
    EXPECT_EQ(Roadmap(), 0);
    EXPECT_EQ(SelectedName(), "first_play");
    EXPECT_FLOAT_EQ(Controller()->CurrentRoadmap()->Selected()->ImageBrightness(0), 1.2f);

    // Settings: the window takes the pad; the music slider moves one unit per real second.
    Move(0, -1);
    EXPECT_EQ(SelectedName(), "first_settings");
    Use();
    EXPECT_TRUE(Active(Menu()->FirstMenuSettingsScreen));
    EXPECT_EQ(Roadmap(), 6);
    UIGamepadObject* music = In(Menu()->FirstMenuSettingsScreen, "MusicSlider");
    EXPECT_TRUE(IsSelected(music));
    Use();
    EXPECT_EQ(Roadmap(), 11);
    EXPECT_FLOAT_EQ(music->ImageBrightness(0), 1.4f);
    const float before = AudioManager::Instance->MusicVolume();
    pad.Stick(1, 0);
    h.StepSeconds(0.3f);
    pad.Stick(0, 0);
    h.Step();
    EXPECT_NEAR(AudioManager::Instance->MusicVolume(), before + 0.3f, 0.05f);
    Use();
    EXPECT_EQ(Roadmap(), 6);
    EXPECT_FLOAT_EQ(music->ImageBrightness(0), 1.2f);
    Back();
    EXPECT_FALSE(Active(Menu()->FirstMenuSettingsScreen));
    EXPECT_EQ(Roadmap(), 0);

    // About, and back.
    Move(0, -1);
    EXPECT_EQ(SelectedName(), "first_about");
    Use();
    EXPECT_TRUE(Active(Menu()->AboutWindow));
    EXPECT_EQ(Roadmap(), 7);
    Back();
    EXPECT_FALSE(Active(Menu()->AboutWindow));
    EXPECT_FALSE(Menu()->IsOnAbout);
    EXPECT_EQ(Roadmap(), 0);

    // Exit asks first, with No selected; No keeps the game.
    Move(0, -1);
    EXPECT_EQ(SelectedName(), "first_exit");
    Use();
    EXPECT_TRUE(Menu()->IsOnExit);
    EXPECT_EQ(Roadmap(), 8);
    EXPECT_EQ(SelectedName(), "exit_no");
    Move(-1, 0);
    EXPECT_EQ(SelectedName(), "exit_yes");
    Move(1, 0);
    Use();
    EXPECT_FALSE(Menu()->IsOnExit);
    EXPECT_FALSE(Active(Menu()->ExitConfirmWindow));
    EXPECT_EQ(Roadmap(), 0);
}

TEST_F(GamepadMenuTest, TheWheelTheLevelListAndThePopupsLeadToALevelAndBack) {
    Open();
    Use();  // Play
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Chapter);
    EXPECT_EQ(Roadmap(), 1);

    // Held left, the wheel turns 1.5 degrees a frame (clockwise); let go, it settles on a
    // chapter.
    const float start = Wheel()->WheelAngle();
    pad.Stick(-1, 0);
    h.Step(40);
    pad.Stick(0, 0);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(start, Wheel()->WheelAngle()), -40 * 1.5f, 1.6f);
    h.StepSeconds(3);
    auto* pizza = dynamic_cast<UIGamepadPizzaRoadmap*>(Controller()->CurrentRoadmap());
    ASSERT_NE(pizza, nullptr);
    EXPECT_NE(pizza->_prevChap, 1);
    EXPECT_NEAR(Wheel()->WheelAngle(), RotatingBall::ChapterAngle(pizza->_prevChap), 0.6f);
    // That chapter is locked for a new player: its popup takes the pad, back returns.
    Use();
    EXPECT_TRUE(Active(Menu()->WrongChapterPopup));
    EXPECT_EQ(Roadmap(), 3);
    Back();
    EXPECT_FALSE(Active(Menu()->WrongChapterPopup));
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Chapter);
    EXPECT_EQ(Roadmap(), 1);

    // Back to chapter 1 and into its level list.
    pad.Stick(1, 0);
    h.Step(40);
    pad.Stick(0, 0);
    h.StepSeconds(3);
    ASSERT_EQ(pizza->_prevChap, 1);
    Use();
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Level);
    EXPECT_EQ(Roadmap(), 2);
    EXPECT_EQ(SelectedName(), "Level 1");
    // Level 2 is locked: its popup, then OK.
    Move(1, 0);
    EXPECT_EQ(SelectedName(), "Level 2");
    Use();
    EXPECT_TRUE(Active(Menu()->WrongLevelPopup));
    EXPECT_EQ(Roadmap(), 4);
    Use();
    EXPECT_FALSE(Active(Menu()->WrongLevelPopup));
    EXPECT_EQ(Roadmap(), 2);
    // Up from level 2 is level 9, down again level 2.
    Move(0, 1);
    EXPECT_EQ(SelectedName(), "Level 9");
    Move(0, -1);
    Move(-1, 0);
    EXPECT_EQ(SelectedName(), "Level 1");

    // Back twice: the wheel, then the first menu.
    Back();
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Chapter);
    EXPECT_EQ(Roadmap(), 1);
    Back();
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::FirstMenu);
    EXPECT_EQ(Roadmap(), 0);

    // Play, the wheel, level 1.
    Use();
    Use();
    EXPECT_EQ(Roadmap(), 2);
    pad.Submit();
    h.StepSeconds(1);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Level_1_1");
}

TEST_F(GamepadMenuTest, StartOpensTheSettingsWhoseDifficultyListIsChosenWithThePad) {
    Open();
    Use();  // Play: the wheel
    pad.Settings();
    h.StepSeconds(0.6f);
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Settings);
    EXPECT_TRUE(Controller()->IsOnSettings);
    EXPECT_EQ(Roadmap(), 5);
    Move(0, -1);
    Move(0, -1);
    EXPECT_EQ(SelectedName(), "DifficultyDropdown");
    Use();
    EXPECT_EQ(Roadmap(), 13);
    EXPECT_EQ(SelectedName(), "Normal");
    Move(0, -1);
    Use();
    EXPECT_EQ(Record().Difficulty, 2);
    EXPECT_EQ(Roadmap(), 5);
    Back();
    EXPECT_FALSE(Active(Menu()->SettingsWindow));
    EXPECT_FALSE(Controller()->IsOnSettings);
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Chapter);
    EXPECT_EQ(Roadmap(), 1);
}

TEST_F(GamepadMenuTest, BackFromALevelThePadIsOnThatChaptersLevelList) {
    Open(/*chapter=*/1);
    EXPECT_EQ(Menu()->CurrentState(), MainMenuStates::Level);
    EXPECT_EQ(Roadmap(), 2);
    EXPECT_EQ(SelectedName(), "Level 1");
    EXPECT_FLOAT_EQ(Controller()->CurrentRoadmap()->Selected()->ImageBrightness(0), 1.2f);
    // The shipped roadmaps load and run without a complaint.
    for (const std::string& line : h.Log().Lines()) {
        EXPECT_EQ(line.find("MainMenu.scene"), std::string::npos) << line;
        EXPECT_EQ(line.find("UIGamepad"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace game::gamepad_test
