#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/services/fake_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/ui/start_sequence/subtitles.hpp"
#include "game/ui/start_sequence/trailer_video.hpp"

namespace game {
namespace {

// The scenes that ship, with their clips, sounds and texts: once the consent is answered, the
// first scene passes through the intro to the main menu without a tap, and the trailer shows its
// first subtitle and can be skipped to the first level. Only what the start sequence's own scenes
// log is checked: the main menu, the loading scene and the levels belong to other screens.
TEST(ShippedStartSequenceTest, BootIntroMenuAndTrailer) {
    engine::testing::Harness h({.assetsDirectory = PLATFORMER_ASSETS_DIR});
    engine::AudioModule::Install({.openDevice = false});
    auto& input = engine::ScriptedInput::Install();
    engine::GameServices::Install(std::make_shared<engine::FakeGameServices>());
    std::vector<std::string> errors;
    auto step = [&] {
        const auto own = [](const std::string& scene) {
            return scene == "Boot" || scene == "Intro" || scene == "Trailer";
        };
        const std::size_t seen = h.Log().Entries().size();
        h.Step();
        if (!own(engine::SceneManager::ActiveSceneName())) return;
        for (std::size_t i = seen; i < h.Log().Entries().size(); ++i) {
            if (h.Log().Entries()[i].level == engine::LogLevel::Error)
                errors.push_back(h.Log().Entries()[i].text);
        }
    };
    const auto scene = [] { return engine::SceneManager::ActiveSceneName(); };

    h.Prefs().SetInt("result_gdpr", 1);  // the consent was answered at an earlier launch
    ASSERT_TRUE(h.GetEngine().Scenes().LoadSceneNow("Boot"));
    bool sawIntro = false;
    int frames = 0;
    while (frames < 400 && scene() != "MainMenu") {
        step();
        ++frames;
        sawIntro |= scene() == "Intro";
    }
    ASSERT_EQ(scene(), "MainMenu");
    EXPECT_TRUE(sawIntro);
    // Studio logo 3 s and game logo 4 s, three fades of 0.5 s, a few frames of hand-over.
    EXPECT_GT(frames, 30 * 8);
    EXPECT_LT(frames, 30 * 9);

    InfoLoadManager* manager = InfoLoadManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    manager->LoadTrailer();
    for (int i = 0; i < 30 && scene() != "Trailer"; ++i) step();
    ASSERT_EQ(scene(), "Trailer");
    step();
    auto* subtitles = engine::GameObject::Find("Subtitle")->GetComponent<Subtitles>();
    ASSERT_NE(subtitles, nullptr);
    EXPECT_EQ(subtitles->Text->GetText(), "Long ago, five realms lived in peace.");
    EXPECT_EQ(h.Prefs().GetInt("Trailer", 0), 1);

    auto* trailer = engine::GameObject::Find("Trailer")->GetComponent<TrailerVideo>();
    ASSERT_NE(trailer, nullptr);
    input.SetMousePosition({960, 540});
    input.HoldMouseButton(0);
    step();
    input.ReleaseMouseButton(0);
    step();
    ASSERT_TRUE(trailer->SkipButton->ActiveSelf());
    auto* label = trailer->SkipButton->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), "Skip");
    input.SetMousePosition({1760, 992});
    input.HoldMouseButton(0);
    step();
    input.ReleaseMouseButton(0);
    for (int i = 0; i < 30 && scene() != "Level_1_1"; ++i) step();
    EXPECT_EQ(scene(), "Level_1_1");
    EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
}  // namespace game
