// Gamepad navigation over a small screen of three buttons: moves, the input guard, highlights,
// the rules that do not need a HUD or a menu, and roadmaps with bad data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/key_code.hpp"
#include "tests/game/ui/gamepad/gamepad_fixture.hpp"

namespace game::gamepad_test {

// Counts the uses bound to it.
class GamepadCounter : public engine::ScriptComponent {
    ENGINE_CLASS(GamepadCounter)
  public:
    int Hits = 0;
    void Hit() { ++Hits; }
};
ENGINE_REGISTER(GamepadCounter, "Tests.GamepadCounter", engine::kScriptComponentClassName);
void GamepadCounter::Reflect(engine::ClassBuilder<GamepadCounter>& c) {
    c.Method("Hit", &GamepadCounter::Hit);
}

namespace {

using Strings = std::vector<std::string>;

class GamepadTest : public ::testing::Test {
  protected:
    engine::testing::Harness h;
    engine::ScriptedInput& input = engine::ScriptedInput::Install();
    Pad pad{h, input};

    // Screen (roadmap 0): A - B - C in a row, A used counts and leads to roadmap 1; Other
    // (roadmap 1, switched off) holds D. Roadmap 9 is Other again.
    void Open(std::vector<json> extra = {}, json roadmaps = nullptr) {
        json screen = {{"GamepadObjects", {Ref("A", 2), Ref("B", 2), Ref("C", 2)}}};
        if (roadmaps.is_null()) {
            roadmaps = json::array();
            roadmaps.push_back(Ref("Screen", 1));
            for (int i = 1; i <= 9; ++i) roadmaps.push_back(Ref("Other", 1));
        }
        std::vector<json> objects = {
            {{"id", "Canvas"}, {"name", "Canvas"}, {"components", {{{"class", "Engine.Canvas"}}}}},
            {{"id", "Counter"},
             {"name", "Counter"},
             {"components", {{{"class", "Tests.GamepadCounter"}}}}},
            {{"id", "Screen"},
             {"name", "Screen"},
             {"parent", "Canvas"},
             {"components",
              {{{"class", "Engine.RectTransform"}},
               {{"class", "Assets.Scripts.UI.Gamepad.UIGamepadRoadmap"}, {"fields", screen}}}}},
            Selectable("A", "Screen", 0, {{"RightObject", "B"}},
                       Listener("Counter", "Tests.GamepadCounter", "Hit"), 1),
            Selectable("B", "Screen", 1, {{"RightObject", "C"}, {"LeftObject", "A"}}),
            Selectable("C", "Screen", 2, {{"LeftObject", "B"}}),
            {{"id", "Other"},
             {"name", "Other"},
             {"parent", "Canvas"},
             {"active", false},
             {"components",
              {{{"class", "Engine.RectTransform"}},
               {{"class", "Assets.Scripts.UI.Gamepad.UIGamepadRoadmap"},
                {"fields", {{"GamepadObjects", {Ref("D", 2)}}}}}}}},
            Selectable("D", "Other", 0),
            {{"id", "Gamepad"},
             {"name", "Gamepad"},
             {"components",
              {{{"class", "Assets.Scripts.UI.Gamepad.UIGamepadController"},
                {"fields", {{"Roadmaps", roadmaps}}}}}}}};
        for (json& o : extra) objects.push_back(std::move(o));
        h.LoadSceneFromString("Screen", json{{"objects", objects}}.dump());
        h.Step(3);
    }
    static float Brightness(const char* name) { return Selectable(name)->ImageBrightness(0); }
    static float Scale(const char* name) {
        return Selectable(name)->GetTransform()->LocalScale().x;
    }
    int Hits() const {
        return engine::GameObject::Find("Counter")->GetComponent<GamepadCounter>()->Hits;
    }
};

TEST_F(GamepadTest, AHeldStickStepsOnceEveryHalfSecondAndASideWithoutNeighbourLeavesTheGuard) {
    pad.Connect();
    Open();
    EXPECT_EQ(SelectedName(), "A");
    pad.Settle();
    pad.Stick(1, 0);
    h.Step();
    EXPECT_EQ(SelectedName(), "B");
    int frames = 0;
    while (SelectedName() == "B" && frames < 40) {
        h.Step();
        ++frames;
    }
    EXPECT_EQ(SelectedName(), "C");
    // The next frame after 0.5 s of real time (15 frames of 1/30 s).
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
    pad.Stick(0, 0);

    // Towards a side without a neighbour nothing moves and nothing is stamped: the other way is
    // taken in the very next frame.
    pad.Settle();
    pad.Flick(1, 0);
    EXPECT_EQ(SelectedName(), "C");
    pad.Flick(-1, 0);
    EXPECT_EQ(SelectedName(), "B");
    // Up and down have no neighbours here either.
    pad.Flick(0, 1);
    pad.Flick(0, -1);
    EXPECT_EQ(SelectedName(), "B");
}

TEST_F(GamepadTest, TheSelectionBrightensAndGrowsOverARealThirdOfASecondAlsoWhenFrozen) {
    pad.Connect();
    Open();
    // Each of the 15 steps of 0.02 waits for a frame of its own: 0.5 s at 30 frames a second.
    h.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(Brightness("A"), 1.2f);
    EXPECT_FLOAT_EQ(Scale("A"), 1.05f);
    EXPECT_FLOAT_EQ(Brightness("B"), 1);

    engine::Time::SetTimeScale(0);
    pad.Settle();
    pad.Flick(1, 0);
    h.StepSeconds(0.1f);
    EXPECT_GT(Brightness("B"), 1);
    EXPECT_LT(Brightness("B"), 1.2f);
    EXPECT_LT(Brightness("A"), 1.2f);
    h.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Brightness("B"), 1.2f);
    EXPECT_FLOAT_EQ(Scale("B"), 1.05f);
    EXPECT_FLOAT_EQ(Brightness("A"), 1);
    EXPECT_FLOAT_EQ(Scale("A"), 1);

    // Switched off, an object loses its look at once.
    engine::GameObject::Find("B")->SetActive(false);
    EXPECT_FLOAT_EQ(Brightness("B"), 1);
    EXPECT_FLOAT_EQ(Scale("B"), 1);
}

// A highlight taken away before the object has set up its look touches nothing it has not
// made yet.
TEST_F(GamepadTest, AHighlightTakenAwayBeforeSetUpLeavesThePartsAsTheyAre) {
    pad.Connect();
    Open();
    h.LoadSceneFromString("Again", json{{"objects", {Selectable("Early", "", 0)}}}.dump());
    UIGamepadObject* early = Selectable("Early");
    ASSERT_NE(early, nullptr);
    early->OnActive();
    early->OnDeactive();
    EXPECT_FLOAT_EQ(Scale("Early"), 1);
    h.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(Scale("Early"), 1);
    EXPECT_FLOAT_EQ(Brightness("Early"), 1);
}

TEST_F(GamepadTest, WithoutAGamepadInputsStillActButNothingLightsUpUntilOneIsPluggedIn) {
    Open();
    pad.Settle();
    input.HoldKey(engine::KeyCode::RightArrow);
    h.Step();
    input.ReleaseKey(engine::KeyCode::RightArrow);
    EXPECT_EQ(SelectedName(), "B");
    h.StepSeconds(0.4f);
    for (const char* name : {"A", "B", "C"}) EXPECT_FLOAT_EQ(Brightness(name), 1) << name;

    // Plugged in while the screen is open: the selection lights up.
    pad.Connect();
    h.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(Brightness("B"), 1.2f);
    EXPECT_FLOAT_EQ(Brightness("A"), 1);
}

TEST_F(GamepadTest, SubmitUsesTheSelectionAndFollowsItsRoadmapOncePerHalfSecond) {
    pad.Connect();
    Open();
    pad.Settle();
    pad.Submit();
    EXPECT_EQ(Hits(), 1);
    EXPECT_EQ(Controller()->_currentRoadmap, 1);
    EXPECT_EQ(SelectedName(), "D");
    // Within the guard a second press is not taken.
    Controller()->ChangeRoadmap(0);
    pad.Submit();
    EXPECT_EQ(Hits(), 1);
    pad.Settle();
    pad.Submit();
    EXPECT_EQ(Hits(), 2);
}

TEST_F(GamepadTest, SettingsActsOnlyOnTheScreenRoadmaps) {
    pad.Connect();
    Open();
    pad.Settings();
    EXPECT_TRUE(Controller()->IsOnSettings);
    Controller()->IsOnSettings = false;
    Controller()->ChangeRoadmap(9);
    pad.Settings();
    EXPECT_FALSE(Controller()->IsOnSettings);
    Controller()->ChangeRoadmap(8);
    pad.Settings();
    EXPECT_TRUE(Controller()->IsOnSettings);
}

TEST_F(GamepadTest, RoadmapsWithBadDataAreReportedOnceAndNavigationSkipsThem) {
    pad.Connect();
    // A roadmap whose list names a missing object (the scene loader drops the list with one
    // line), and one that selects outside its list and whose button points at a neighbour
    // numbered outside it.
    Open({{{"id", "Broken"},
           {"name", "Broken"},
           {"parent", "Canvas"},
           {"components",
            {{{"class", "Engine.RectTransform"}},
             {{"class", "Assets.Scripts.UI.Gamepad.UIGamepadRoadmap"},
              {"fields", {{"GamepadObjects", {Ref("G", 2), Ref("Nowhere", 2)}}}}}}}},
          Selectable("G", "Broken", 0),
          {{"id", "Bad"},
           {"name", "Bad"},
           {"parent", "Canvas"},
           {"components",
            {{{"class", "Engine.RectTransform"}},
             {{"class", "Assets.Scripts.UI.Gamepad.UIGamepadRoadmap"},
              {"fields", {{"GamepadObjects", {Ref("E", 2)}}, {"CurrentSelect", 4}}}}}}},
          Selectable("E", "Bad", 0, {{"RightObject", "F"}}),
          Selectable("F", "Bad", 5)},
         json::array({Ref("Screen", 1), Ref("Bad", 1), Ref("Broken", 1)}));
    EXPECT_EQ(h.Log().Lines(),
              (Strings{"scenes/Screen.scene: object \"Broken\" component UIGamepadRoadmap: "
                       "refers to a missing id \"Nowhere\"",
                       "UIGamepadRoadmap: Bad has no object at 4; object 0 is selected"}));
    // The topmost screen with something to select took the pad; the empty one is passed over.
    EXPECT_EQ(Controller()->_currentRoadmap, 1);
    EXPECT_EQ(SelectedName(), "E");
    h.Log().Clear();
    pad.Settle();
    pad.Flick(1, 0);
    EXPECT_EQ(SelectedName(), "E");
    EXPECT_EQ(h.Log().Lines(), Strings{"UIGamepadRoadmap: Bad: the neighbour F names the missing "
                                       "object 5; not moved"});
    h.Log().Clear();
    Controller()->ChangeRoadmap(7);
    EXPECT_EQ(Controller()->_currentRoadmap, 1);
    EXPECT_EQ(h.Log().Lines(), Strings{"UIGamepadController.ChangeRoadmap: there is no roadmap 7; "
                                       "the current one stays"});
}

}  // namespace
}  // namespace game::gamepad_test
