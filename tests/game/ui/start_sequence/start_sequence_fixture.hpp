#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/audio/pcm_data.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace game::start_test {

using nlohmann::json;
using Bytes = std::vector<char>;

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The video fixture: 10 frames at 10 frames per second (1 s).
inline Bytes TenFrames() {
    return ReadFile(std::filesystem::path(START_SEQUENCE_VIDEO_DATA) / "ten_frames.mp4");
}

// Bytes that no decoder takes for a video.
inline Bytes Garbage() {
    Bytes bytes(4096);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919u + 13u) & 0xff);
    return bytes;
}

// A shipped scene's text.
inline std::string ShippedScene(const std::string& name) {
    std::ifstream in(std::filesystem::path(PLATFORMER_ASSETS_DIR) / "scenes" / (name + ".scene"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A headless engine at the game's 30 frames per second on an assets folder of the test's own
// (its videos/ folder gets the clips), sound without a device, a game manager whose main menu
// and levels are small scenes in memory, and the level events recorded with the scene that is
// active when they come.
class StartSequenceTest : public ::testing::Test {
  protected:
    StartSequenceTest() {
        engine::AudioModule::Install({.openDevice = false});
        input = &engine::ScriptedInput::Install();
    }

    void SetUp() override {
        h.AddScene("MainMenu", R"({"objects": [{"name": "Menu"}]})");
        h.AddScene("Loader", R"({"objects": [
            {"id": 1, "name": "LoadingScreen", "tag": "LoadingScreen"},
            {"id": 2, "name": "LoadingPanel", "parent": 1, "active": false}]})");
        h.AddScene("Level_1_1", R"({"objects": [{"name": "First level"}]})");
        listener = h.Create("Listener");
        engine::DontDestroyOnLoad(listener);
        InfoLoadManager::OnLevelSwitchDelegate.Add(
            [this] { events.push_back("switch @" + engine::SceneManager::ActiveSceneName()); },
            listener);
        InfoLoadManager::OnLevelSwitchedDelegate.Add(
            [this](int c, int l) {
                events.push_back("switched " + std::to_string(c) + " " + std::to_string(l) + " @" +
                                 engine::SceneManager::ActiveSceneName());
            },
            listener);
    }

    // The persistent audio and game managers, started (their first-launch steps done).
    void StartManager() {
        json scenes = json::array();
        scenes.push_back("Level_1_1");
        for (int l = 2; l <= 10; ++l) scenes.push_back("Level_1_" + std::to_string(l));
        json chapters = json::array();
        for (int c = 1; c <= 5; ++c) chapters.push_back({{"Scenes", scenes}});
        json boot = {{"objects",
                      {{{"name", "Audio"},
                        {"components", {{{"class", "Assets.Scripts.Audio.AudioManager"}}}}},
                       {{"name", "GameManager"},
                        {"components",
                         {{{"class", "Assets.Scripts.InfoLoadManager"},
                           {"fields", {{"MainMenu", "MainMenu"}, {"Chapters", chapters}}}}}}}}}};
        h.LoadSceneFromString("Boot", boot.dump());
        h.Step();
        events.clear();
    }

    void PutVideo(const std::string& file, const Bytes& bytes) {
        std::filesystem::create_directories(dir.Path() / "videos");
        std::ofstream out(dir.Path() / "videos" / file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // A mono tone registered in the clip library under `name`.
    static void Tone(const std::string& name, double seconds) {
        engine::PcmData pcm;
        pcm.channels = 1;
        pcm.frequency = 8000;
        pcm.samples.resize(static_cast<std::size_t>(std::lround(seconds * pcm.frequency)));
        for (std::size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] =
                static_cast<std::int16_t>(4000 * std::sin(0.3 * static_cast<double>(i)));
        engine::AudioModule::Get().Clips().Add(engine::AudioClip::Create(name, std::move(pcm)));
    }

    // A tap at the centre of the screen: down in this frame, up in the next.
    void Tap() {
        input->SetMousePosition({960, 540});
        input->HoldMouseButton(0);
        h.Step();
        input->ReleaseMouseButton(0);
    }

    static const std::string& Scene() { return engine::SceneManager::ActiveSceneName(); }
    static InfoLoadManager* Manager() { return InfoLoadManager::Instance.Get(); }

    engine::test_env::TempDirectory dir;
    engine::testing::Harness h{
        {.frameDelta = 1.0f / 30.0f, .assetsDirectory = dir.Path().string()}};
    engine::ScriptedInput* input = nullptr;
    engine::GameObject* listener = nullptr;
    std::vector<std::string> events;
};

}  // namespace game::start_test
