#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/services/fake_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/progress_store.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"
#include "game/ui/main_menu/ui_manager.hpp"
#include "tests/game/levels/level_run.hpp"
#include "tests/game/ui/taps.hpp"

namespace {

// A first launch of the shipped game, played by scripted taps and the first level's track:
// consent, intro, main menu, Play (the trailer, skipped, then level 1), the level to its win
// screen, the win screen's menu button, and the menu back on chapter 1's levels with level 1's
// stars and level 2 open; level 2 then opens from the list through the loading scene.
class LaunchTest : public ::testing::Test {
  protected:
    LaunchTest() {
        engine::AudioModule::Install({.openDevice = false});
        engine::GameServices::Install(std::make_shared<engine::FakeGameServices>());
        h.GetEngine().SetScreenSize(1920, 1080);
    }

    static std::string Scene() { return engine::SceneManager::ActiveSceneName(); }
    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) h.Step();
        return done();
    }
    void TapAt(engine::Vector2 screen) { ui_test::TapAt(h, input, screen); }
    void Tap(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(go->ActiveInHierarchy()) << go->Name();
        ASSERT_NE(go->GetComponent<engine::RectTransform>(), nullptr) << go->Name();
        TapAt(ui_test::ScreenCentre(go));
    }
    void Tap(const char* name) { Tap(engine::GameObject::Find(name)); }
    static bool Active(engine::Transform* t) {
        return t != nullptr && t->GetGameObject()->ActiveInHierarchy();
    }

    engine::testing::Harness h{{.assetsDirectory = PLATFORMER_ASSETS_DIR}};
    engine::ScriptedInput& input = engine::ScriptedInput::Install();
};

TEST_F(LaunchTest, ConsentIntroMenuTrailerFirstLevelWinAndBackToTheLevelList) {
    engine::Random::Seed(1);
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("Boot"));
    ASSERT_TRUE(RunUntil([] { return Scene() == "GDPR"; }, 10));
    h.Step(3);
    Tap("accept");
    Tap("close");
    ASSERT_TRUE(RunUntil([] { return Scene() == "Intro"; }, 10));
    ASSERT_TRUE(RunUntil([] { return Scene() == "MainMenu"; }, 30 * 12));
    h.StepSeconds(1);

    // A new player's Play runs the trailer; skipping it opens the first level.
    Tap("first_play");
    ASSERT_TRUE(RunUntil([] { return Scene() == "Trailer"; }, 60));
    h.Step(2);
    TapAt({960, 540});
    h.Step();
    engine::GameObject* trailer = engine::GameObject::Find("Trailer");
    ASSERT_NE(trailer, nullptr);
    TapAt({1760, 992});
    const auto levelUp = [] {
        return Scene() == "Level_1_1" && game::UIController::Instance.Get() != nullptr &&
               game::FSMCharacterControl::Instance.Get() != nullptr;
    };
    engine::Random::Seed(1);  // as the track's recording had it when the level loaded
    ASSERT_TRUE(RunUntil(levelUp, 300));
    engine::Random::Seed(1);

    // The level, played by its track, to the win screen.
    const game::InputTrack track = level_test::LevelRun::LoadTrack("Level_1_1");
    game::InputTrack::Player player(track);
    const auto won = [] {
        return game::UIController::Instance.Get() != nullptr &&
               game::UIController::Instance->CurrentState() == game::InGameMenuStates::WinScreen;
    };
    for (int frame = 0; !player.Done(frame) && !won(); ++frame) {
        player.Apply(frame, input);
        h.Step();
    }
    ASSERT_TRUE(won());
    EXPECT_EQ(h.Prefs().GetInt(game::ProgressStore::StarsKey(0, 0), -1), 3);

    // The win screen's menu button goes back to the level list of chapter 1.
    h.StepSeconds(1.5f);
    Tap(game::UIController::Instance->WinToMenuButton.Get());
    ASSERT_TRUE(RunUntil([] { return Scene() == "MainMenu"; }, 120));
    h.StepSeconds(1);
    game::UIManager* menu = game::UIManager::Instance.Get();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->LevelList->ActiveInHierarchy());
    auto level = [&](int n) { return menu->LevelChoiceObjects[n - 1].Get(); };
    engine::Transform* image = level(1)->GetChild(0)->GetChild(0);
    int stars = 0;
    for (int k = 0; k < 3; ++k) stars += Active(image->GetChild(k));
    EXPECT_EQ(stars, 3);
    EXPECT_TRUE(Active(level(2)->GetChild(0)));
    EXPECT_FALSE(Active(level(2)->GetChild(1)));
    EXPECT_FALSE(Active(level(3)->GetChild(0)));

    // Level 2 opens from the list through the loading scene.
    bool sawLoader = false;
    Tap(level(2)->GetChild(0)->GetGameObject());
    ASSERT_TRUE(RunUntil(
        [&] {
            sawLoader |= Scene() == "Loader";
            return Scene() == "Level_1_2";
        },
        300));
    EXPECT_TRUE(sawLoader);
}

}  // namespace
