// The menu's companions: the loading screen's progress, the background layers that drift with
// the mouse, and the small alternative menu.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/main_menu/loading_updater.hpp"
#include "game/ui/main_menu/ui_main_menu.hpp"
#include "game/ui/main_menu/ui_parallax.hpp"
#include "tests/game/ui/main_menu/menu_fixture.hpp"

namespace game {
namespace {

// ---------------------------------------------------------------------------------------------
// Loading screen

class LoadingScreenTest : public menu_test::MenuTest {};

TEST_F(LoadingScreenTest, ShowsTheProgressCutToAWholePercent) {
    // The JSON holds just the updater and the two things it links to. This test never calls Boot,
    // so the values checked in the loop come from ShowProgress alone.
    h.LoadSceneFromString("Screen", R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"}]},
      {"id": "fill", "name": "Fill", "parent": "canvas", "components": [
         {"class": "Engine.Image", "fields": {"type": "Filled", "fillMethod": "Horizontal"}}]},
      {"id": "text", "name": "Percent", "parent": "canvas", "components": [{"class": "Engine.Text"}]},
      {"id": "updater", "name": "Updater", "components": [
         {"class": "Assets.Scripts.UI.LoadingUpdater",
          "fields": {"LoadingText": {"ref": "text"}, "LoadingImage": {"ref": "fill"}}}]}]})");
    auto* updater = engine::GameObject::Find("Updater")->GetComponent<LoadingUpdater>();
    auto* fill = engine::GameObject::Find("Fill")->GetComponent<engine::Image>();
    auto* text = engine::GameObject::Find("Percent")->GetComponent<engine::Text>();
    // 0.459 and 0.999 tell cutting from rounding, which would show 46% and 100%. The 1 has to stay
    // last, because the check after the loop expects its "100%" to be still there.
    const std::pair<float, const char*> cases[] = {
        {0.459f, "45%"}, {0, "0%"}, {0.999f, "99%"}, {0.5f, "50%"}, {1, "100%"}};
    for (auto [progress, shown] : cases) {
        updater->ShowProgress(progress);
        EXPECT_EQ(text->GetText(), shown);
        // Only the text is cut: at 0.459 it reads "45%" while the image is filled to 0.459. No
        // frame runs between the call and the checks, so ShowProgress must set both itself.
        EXPECT_FLOAT_EQ(fill->FillAmount(), progress);
    }
    // Without a level being loaded the frames leave it as it is.
    h.Step(3);
    EXPECT_EQ(text->GetText(), "100%");
}

TEST_F(LoadingScreenTest, TheShippedLoaderFollowsTheLevelsBackgroundLoad) {
    Boot();
    Manager()->LoadLevel(2, 3);
    std::set<std::string> shown;
    float progressSeen = -1;  // the load's progress as the last frame's updates saw it
    // The limit of 40 frames keeps a load that never finishes from hanging the test; the scene
    // check after the loop then fails instead.
    for (int frame = 0; frame < 40 && engine::SceneManager::ActiveSceneName() != "Level_2_3";
         ++frame) {
        h.Step();
        engine::GameObject* panel = engine::GameObject::Find("LoadingPanel");
        // The panel may not exist yet, and before the first sample there is no progress to compare
        // with, so such frames are skipped.
        if (panel != nullptr && progressSeen >= 0) {
            auto* updater = panel->GetComponent<LoadingUpdater>();
            ASSERT_NE(updater, nullptr);
            // The bar runs one sample behind: progress read after frame N is what the updater saw
            // in frame N+1. Sampling before this check instead would compare the bar with a value
            // it has not been given yet.
            EXPECT_FLOAT_EQ(updater->LoadingImage->FillAmount(), progressSeen);
            shown.insert(updater->LoadingText->GetText());
        }
        // The load moves on after the frame's updates.
        if (Manager()->AsyncOperation) progressSeen = Manager()->AsyncOperation->Progress();
    }
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Level_2_3");
    // Proves that the loop really caught the panel halfway. With an empty set the loop below would
    // check nothing and still pass.
    EXPECT_TRUE(shown.count("50%")) << shown.size();
    for (const std::string& s : shown)
        EXPECT_TRUE(s == "0%" || s == "50%" || s == "90%" || s == "100%") << s;
}

// ---------------------------------------------------------------------------------------------
// Background layers

class ParallaxTest : public ::testing::Test {
  protected:
    engine::testing::Harness h;
    // Initialised after the harness, since members are built in the order they are declared. The
    // tests move the mouse through this reference.
    engine::ScriptedInput& input = engine::ScriptedInput::Install();
    engine::RectTransform *front = nullptr, *middle = nullptr, *back = nullptr;

    void SetUp() override {
        // The parallax component comes before the three layers it refers to, so the links are
        // resolved by id and not by position in the list.
        h.LoadSceneFromString("Background", R"({"objects": [
          {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"},
             {"class": "Assets.Scripts.UI.UIParallax", "fields": {"Front": {"ref": "front", "component": 1},
                "HalfedFront": {"ref": "middle", "component": 1}, "Back": {"ref": "back", "component": 1}}}]},
          {"id": "front", "name": "Front", "parent": "canvas", "components": [{"class": "Engine.RectTransform"}]},
          {"id": "middle", "name": "Middle", "parent": "canvas", "components": [{"class": "Engine.RectTransform"}]},
          {"id": "back", "name": "Back", "parent": "canvas", "components": [{"class": "Engine.RectTransform"}]}]})");
        auto rect = [](const char* name) {
            return engine::GameObject::Find(name)->GetComponent<engine::RectTransform>();
        };
        front = rect("Front");
        middle = rect("Middle");
        back = rect("Back");
        // One frame passes with the mouse untouched, so the first movement in a test does not fall
        // into the scene's first frame.
        h.Step();
    }
};

TEST_F(ParallaxTest, LayersDriftAgainstTheMouseTheFrontMostAndStayInBounds) {
    EXPECT_FALSE(engine::Input::GyroEnabled());  // not a phone: the mouse drives them
    input.MoveMouse({10, 0});                    // "Mouse X" 1: targets 8, 4 and 1 to the left
    h.Step();
    // Left is negative, so the layer that drifts furthest has the smallest x. With targets of -8,
    // -4 and -1 the order must be front < middle < back < 0, even while smoothing has covered only
    // part of the way.
    const float f = front->AnchoredPosition().x, m = middle->AnchoredPosition().x,
                b = back->AnchoredPosition().x;
    EXPECT_LT(f, m);
    EXPECT_LT(m, b);
    EXPECT_LT(b, 0);
    EXPECT_FLOAT_EQ(front->AnchoredPosition().y, 0);

    // Moving on and on: the front stops at 100, the others at 75, never past.
    for (int i = 0; i < 120; ++i) {
        // Left and up on the mouse push the layers the opposite way, hence the positive x and
        // negative y limits expected after the loop.
        input.MoveMouse({-40, 60});
        h.Step();
        EXPECT_LE(std::fabs(front->AnchoredPosition().x), 100.001f);
        EXPECT_LE(std::fabs(front->AnchoredPosition().y), 100.001f);
        for (auto* layer : {middle, back}) {
            EXPECT_LE(std::fabs(layer->AnchoredPosition().x), 75.001f);
            EXPECT_LE(std::fabs(layer->AnchoredPosition().y), 75.001f);
        }
    }
    // The 120 frames of 1/30 s make 4 s, ample for 100 units at up to 100 units a second. The
    // tolerance of 0.5 is there because a smoothed value closes in on its target gradually.
    EXPECT_NEAR(front->AnchoredPosition().x, 100, 0.5f);
    EXPECT_NEAR(front->AnchoredPosition().y, -100, 0.5f);
    EXPECT_NEAR(middle->AnchoredPosition().y, -75, 0.5f);
    EXPECT_NEAR(back->AnchoredPosition().y, -75, 0.5f);

    // At rest the layers stay where they are.
    h.Step(30);
    const engine::Vector2 rest = front->AnchoredPosition();
    h.Step(10);
    EXPECT_NEAR(front->AnchoredPosition().x, rest.x, 0.01f);
    EXPECT_NEAR(front->AnchoredPosition().y, rest.y, 0.01f);
}

TEST_F(ParallaxTest, TheSmoothingIsLimitedTo100UnitsASecond) {
    // A single jerk of the mouse asks for the whole 100; the layer gets there slowly.
    input.MoveMouse({1000, 0});
    h.Step();
    const float first = front->AnchoredPosition().x;
    EXPECT_LT(first, 0);
    // At 100 units a second a frame of 1/30 s allows about 3.33 units. The factor 1.5 widens that
    // to 5, still far from the 100 an unsmoothed jump would cover.
    EXPECT_GT(first, -100.0f / 30 * 1.5f);
}

TEST(ParallaxScene, AMissingLayerIsLoggedOnce) {
    engine::testing::Harness h;
    h.LoadSceneFromString("Background", R"({"objects": [
      {"name": "Layers", "components": [{"class": "Assets.Scripts.UI.UIParallax"}]}]})");
    // Several frames, so a message repeated on every update would add lines and break the exact
    // comparison below.
    h.Step(5);
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{
                  "UIParallax: the scene gives no Front; that layer stays where it is",
                  "UIParallax: the scene gives no HalfedFront; that layer stays where it is",
                  "UIParallax: the scene gives no Back; that layer stays where it is"}));
}

// ---------------------------------------------------------------------------------------------
// The small alternative menu

TEST(AlternativeMenu, SettingsCloseWithTheBackKeyAndPlayHandsOverToTheWheel) {
    engine::testing::Harness h{{.assetsDirectory = PLATFORMER_ASSETS_DIR}};
    auto& input = engine::ScriptedInput::Install();
    h.LoadSceneFromString("Menu", R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"}]},
      {"id": "menu", "name": "Menu", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform"},
         {"class": "Assets.Scripts.UI.UIMainMenu", "fields": {"SettingsScreen": {"ref": "settings"},
            "CloseSettingsButton": {"ref": "close"}, "PizzaSettingsButton": {"ref": "gear"},
            "PizzaMenu": {"ref": "pizza"}}}]},
      {"id": "settings", "name": "Settings", "parent": "canvas", "active": false, "components": [
         {"class": "Engine.RectTransform"},
         {"class": "Engine.Animator", "fields": {"controller": "menu/panel", "updateMode": "UnscaledTime"}},
         {"class": "Assets.Scripts.UI.UIAnimation"}]},
      {"id": "close", "name": "Close", "parent": "canvas", "active": false},
      {"id": "gear", "name": "Gear", "parent": "canvas", "active": false},
      {"id": "pizza", "name": "Pizza", "parent": "canvas", "active": false}]})");
    auto* menu = engine::GameObject::Find("Menu")->GetComponent<UIMainMenu>();
    // These pointers are used again after the panel has closed, so closing must switch the objects
    // off and not destroy them.
    engine::GameObject* settings = menu->SettingsScreen.Get();
    engine::GameObject* close = menu->CloseSettingsButton.Get();
    h.Step();

    input.TapKey(engine::KeyCode::Escape);  // nothing to close
    h.Step();
    EXPECT_FALSE(close->ActiveSelf());

    // Called directly, with the checks before the next frame: both objects must be switched on
    // inside the call.
    menu->Settings();
    EXPECT_TRUE(settings->ActiveSelf());
    EXPECT_TRUE(close->ActiveSelf());
    h.StepSeconds(0.3f);
    input.TapKey(engine::KeyCode::Escape);
    h.Step();
    EXPECT_FALSE(close->ActiveSelf());
    // Closing has two stages. The close button goes in the frame of the key press, while the panel
    // stays active to play "Hide" and is switched off within the next 0.3 s.
    EXPECT_TRUE(settings->GetComponent<engine::Animator>()->IsInState("Hide"));
    h.StepSeconds(0.3f);
    EXPECT_FALSE(settings->ActiveSelf());

    menu->Play();
    // Play swaps the screens at once: the menu switches off its own object and turns on the wheel
    // and its settings button, both inactive in the scene data.
    EXPECT_FALSE(menu->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(menu->PizzaMenu->ActiveSelf());
    EXPECT_TRUE(menu->PizzaSettingsButton->ActiveSelf());
    // Checked before Exit so that the request seen afterwards can only come from that call. Exit
    // works here although Play has already made the menu's object inactive.
    EXPECT_FALSE(h.GetEngine().QuitRequested());
    menu->Exit();
    EXPECT_TRUE(h.GetEngine().QuitRequested());
}

}  // namespace
}  // namespace game
