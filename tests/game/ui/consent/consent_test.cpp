// The consent scene of the first launch, from the shipped first scene: it comes up only while
// no answer is stored, stores the answer for the ad network and leads to the intro.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_module.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/services/fake_advertising.hpp"
#include "engine/services/fake_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/rect_transform.hpp"

namespace game {
namespace {

// Runs the shipped scenes with fake services in place of the real ones. Launch starts at Boot,
// Click and the gamepad give the answer, and the stored preferences and the consents received by
// the fake ad network show the result.
class ConsentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No sound device is opened, so the tests also run on a machine without one.
        engine::AudioModule::Install({.openDevice = false});
        engine::GameServices::Install(std::make_shared<engine::FakeGameServices>());
        engine::Advertising::Install(ads);
        h.GetEngine().SetScreenSize(1920, 1080);
    }
    // The installed service is global and would otherwise stay in place after this fixture is
    // gone.
    void TearDown() override { engine::Advertising::Install(nullptr); }

    static std::string Scene() { return engine::SceneManager::ActiveSceneName(); }
    // Runs the first scene until another scene is up.
    void Launch() {
        ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("Boot"));
        // Gives up after ten frames; the caller's check of the scene name then reports that Boot
        // is still up.
        for (int i = 0; i < 10 && (Scene() == "Boot"); ++i) h.Step();
    }
    void Click(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        auto* rt = go->GetComponent<engine::RectTransform>();
        // Takes the centre of the rect to screen pixels, where the mouse lives, so a click follows
        // the layout.
        const engine::Vector3 p = rt->LocalToScreen().MultiplyPoint(
            {rt->GetRect().Center().x, rt->GetRect().Center().y, 0});
        input.SetMousePosition({p.x, p.y});
        // Pointing, pressing and releasing each get a frame of their own, so the UI sees the
        // pointer over the button first and then both changes of the mouse button.
        h.Step();
        input.HoldMouseButton(0);
        h.Step();
        input.ReleaseMouseButton(0);
        h.Step();
    }
    static bool Shown(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go != nullptr && go->ActiveInHierarchy();
    }

    engine::testing::Harness h{{.assetsDirectory = PLATFORMER_ASSETS_DIR}};
    // Declared after the harness, so the scripted input is installed once the engine exists.
    engine::ScriptedInput& input = engine::ScriptedInput::Install();
    std::shared_ptr<engine::FakeAdvertising> ads = std::make_shared<engine::FakeAdvertising>();
};

// The name becomes the last part of the test's name, and stored is the value expected under
// result_gdpr_sdk.
struct AnswerCase {
    const char* name;
    const char* button;
    int stored;
};

class ConsentAnswerTest : public ConsentTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ConsentAnswerTest, TheFirstLaunchAsksStoresTheAnswerAndGoesOnToTheIntro) {
    const AnswerCase& c = GetParam();
    Launch();
    ASSERT_EQ(Scene(), "GDPR");
    h.Step(3);  // the ad network starts meanwhile, without consent
    EXPECT_TRUE(Shown("AnswerPanel"));
    EXPECT_FALSE(h.Prefs().HasKey("result_gdpr"));

    Click(c.button);
    // This key is 1 after either answer and says only that the question was settled; the answer
    // itself is in result_gdpr_sdk.
    EXPECT_EQ(h.Prefs().GetInt("result_gdpr", -1), 1);
    EXPECT_EQ(h.Prefs().GetInt("result_gdpr_sdk", -1), c.stored);
    // The first entry is the start without consent, the second comes from the click. A refusal
    // therefore gives {false, false}, not a single entry.
    EXPECT_EQ(ads->Consents(), (std::vector<bool>{false, c.stored == 1}));
    EXPECT_FALSE(Shown("AnswerPanel"));
    EXPECT_TRUE(Shown("ClosePanel"));
    EXPECT_EQ(Scene(), "GDPR");

    Click("close");
    h.Step();
    EXPECT_EQ(Scene(), "Intro");
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswerTest,
                         ::testing::Values(AnswerCase{"Agreed", "accept", 1},
                                           AnswerCase{"Refused", "refuse", 0}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             return info.param.name;
                         });

TEST_F(ConsentTest, TheConsentIsAnsweredWithAGamepadAlone) {
    const int pad = input.ConnectGamepad("Test pad");
    auto press = [&](engine::GamepadButton button) {
        input.SetGamepadButton(pad, button, true);
        h.Step();
        input.SetGamepadButton(pad, button, false);
        // Longer than the half second for which the gamepad controller ignores further input, so
        // the next press counts.
        h.StepSeconds(0.6f);
    };
    Launch();
    ASSERT_EQ(Scene(), "GDPR");
    h.StepSeconds(0.6f);
    // Right to "No, thanks", then back to "I agree", which is used.
    input.SetGamepadAxis(pad, engine::GamepadAxis::LeftX, 1);
    h.Step();
    input.SetGamepadAxis(pad, engine::GamepadAxis::LeftX, 0);
    h.StepSeconds(0.6f);
    input.SetGamepadAxis(pad, engine::GamepadAxis::LeftX, -1);
    h.Step();
    input.SetGamepadAxis(pad, engine::GamepadAxis::LeftX, 0);
    h.StepSeconds(0.6f);
    press(engine::GamepadButton::A);
    EXPECT_EQ(h.Prefs().GetInt("result_gdpr_sdk", -1), 1);
    EXPECT_TRUE(Shown("ClosePanel"));
    // The same button now acts on the close panel, which has taken the place of the question.
    press(engine::GamepadButton::A);
    h.Step();
    EXPECT_EQ(Scene(), "Intro");
}

TEST_F(ConsentTest, OnceAnsweredTheFirstSceneGoesStraightToTheIntro) {
    h.Prefs().SetInt("result_gdpr", 1);
    h.Prefs().SetInt("result_gdpr_sdk", 1);
    Launch();
    EXPECT_EQ(Scene(), "Intro");
    h.Step(2);
    // The stored consent reaches the ad network once, as true, with no earlier false as on a first
    // launch.
    EXPECT_EQ(ads->Consents(), std::vector<bool>{true});
}

}  // namespace
}  // namespace game
