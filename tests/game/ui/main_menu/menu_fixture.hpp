#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/progress_store.hpp"
#include "game/foundation/saved_game.hpp"
#include "game/ui/main_menu/ui_manager.hpp"
#include "tests/game/ui/taps.hpp"

namespace game::menu_test {

inline std::string LevelSceneName(int chapter, int level) {
    return "Level_" + std::to_string(chapter) + "_" + std::to_string(level);
}

// A record with `stars` stars on each of the first `levels` levels of the game.
inline SavedGame Progress(int levels, int stars) {
    SavedGame record;
    for (int i = 0; i < levels; ++i)
        record.Chapters[static_cast<std::size_t>(i / 10)].Stars[static_cast<std::size_t>(i % 10)] =
            stars;
    return record;
}

// The shipped main menu and loading scene over a first scene of our own (the game manager with
// the audio manager and the music, no game services), and a marker scene per level and for the
// trailer. Input is scripted; sound requests of the menu are recorded by clip name.
class MenuTest : public ::testing::Test {
  protected:
    engine::testing::Harness h{{.assetsDirectory = PLATFORMER_ASSETS_DIR}};
    engine::ScriptedInput& input = engine::ScriptedInput::Install();
    std::vector<std::string> sounds;
    std::vector<std::string> levelEvents;

    void SetUp() override {
        for (int c = 1; c <= 5; ++c) {
            for (int l = 1; l <= 10; ++l) {
                nlohmann::json scene = {
                    {"objects", {{{"name", "Marker " + LevelSceneName(c, l)}}}}};
                h.AddScene(LevelSceneName(c, l), scene.dump());
            }
        }
        h.AddScene("Trailer", R"({"objects": [{"name": "Trailer marker"}]})");
    }

    // Stores the progress (when given) and loads the first scene.
    void Boot(const SavedGame* progress = nullptr) {
        if (progress != nullptr) ProgressStore::SavePrefsLevelsInfo(*progress);
        nlohmann::json chapters = nlohmann::json::array();
        for (int c = 1; c <= 5; ++c) {
            nlohmann::json scenes = nlohmann::json::array();
            for (int l = 1; l <= 10; ++l) scenes.push_back(LevelSceneName(c, l));
            chapters.push_back({{"Scenes", scenes}});
        }
        nlohmann::json boot = {
            {"objects",
             {{{"id", "audio"},
               {"name", "Audio"},
               {"components",
                {{{"class", "Engine.AudioSource"}, {"fields", {{"loop", true}}}},
                 {{"class", "Engine.AudioSource"}},
                 {{"class", "Assets.Scripts.Audio.AudioManager"}},
                 {{"class", "Assets.Scripts.Audio.MusicObject"},
                  {"fields",
                   {{"MusicSource", {{"ref", "audio"}, {"component", 1}}},
                    {"JingleSource", {{"ref", "audio"}, {"component", 2}}},
                    {"MainMenuClip", "music/menu"}}}}}}},
              {{"name", "GameManager"},
               {"components",
                {{{"class", "Assets.Scripts.InfoLoadManager"},
                  {"fields", {{"MainMenu", "MainMenu"}, {"Chapters", chapters}}}}}}}}}};
        h.LoadSceneFromString("TestBoot", boot.dump());
        h.Step();
        ASSERT_NE(Manager(), nullptr);
        // Owned by the manager, so that it goes with this test's engine.
        InfoLoadManager::OnLevelSwitchedDelegate.Add(
            [this](int c, int l) {
                levelEvents.push_back(std::to_string(c) + " " + std::to_string(l) + " @" +
                                      engine::SceneManager::ActiveSceneName());
            },
            Manager());
    }

    // Goes to the main menu the way the game does and runs until its controller has set up.
    void OpenMenu() {
        Manager()->LoadLevel(-1, -1);
        h.Step(5);
        ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "MainMenu");
        ASSERT_NE(Menu(), nullptr);
        Menu()->SoundEvent.AddListener(
            [this](const std::string& clip, bool, int, int) { sounds.push_back(clip); }, Menu());
    }
    // A player who has seen the trailer, on the chapter wheel.
    void OpenWheel(const SavedGame* progress = nullptr) {
        h.Prefs().SetInt(UIManager::TrailerKey, 1);
        Boot(progress);
        OpenMenu();
        Menu()->Play();
        h.Step();
        sounds.clear();
    }

    static InfoLoadManager* Manager() { return InfoLoadManager::Instance.Get(); }
    static UIManager* Menu() { return UIManager::Instance.Get(); }
    SavedGame& Record() { return *Manager()->OurInfo; }

    static bool Active(const engine::Handle<engine::GameObject>& go) {
        return go.Get() != nullptr && go->ActiveInHierarchy();
    }
    static bool Active(engine::Transform* t) {
        return t != nullptr && t->GetGameObject()->ActiveInHierarchy();
    }

    // The first object of that name under `root` (inactive ones included), depth first.
    static engine::GameObject* Under(engine::Transform* root, const std::string& name) {
        for (engine::Transform* child : root->Children()) {
            if (child->GetGameObject()->Name() == name) return child->GetGameObject();
            if (engine::GameObject* found = Under(child, name)) return found;
        }
        return nullptr;
    }
    static engine::GameObject* Under(const engine::Handle<engine::GameObject>& root,
                                     const std::string& name) {
        return Under(root->GetTransform(), name);
    }
    static std::string TextOf(engine::Transform* t) {
        auto* text = t != nullptr ? t->GetGameObject()->GetComponent<engine::Text>() : nullptr;
        return text != nullptr ? text->GetText() : "<no text>";
    }

    static engine::Vector2 ScreenCentre(engine::GameObject* go) {
        return ui_test::ScreenCentre(go);
    }
    void ClickAt(engine::Vector2 screen) { ui_test::TapAt(h, input, screen); }
    void Click(engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ClickAt(ScreenCentre(go));
    }
    void Escape() {
        input.TapKey(engine::KeyCode::Escape);
        h.Step();
    }
};

}  // namespace game::menu_test
