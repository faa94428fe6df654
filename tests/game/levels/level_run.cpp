/*
 * Opens a level without an audio device, feeds it recorded input and reads the outcome from the
 * live game objects and the stored preferences. The constructor does the whole launch: it loads a
 * reduced first scene, lets the game run for the requested time, asks the manager for the level
 * and steps until hero and HUD exist. Callers check Started() before anything else, then use
 * Replay() or Step(), which share one frame counter.
 */
#include "tests/game/levels/level_run.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/audio_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/prefs/prefs.hpp"
#include "game/enemies/npc.hpp"
#include "game/foundation/info_load_manager.hpp"
#include "game/foundation/progress_store.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/ui/hud/ui_controller.hpp"

namespace level_test {

namespace {

// A file that cannot be opened gives an empty string, which the JSON parser then rejects.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first scene without its start sequence: the audio, the game manager and the difficulty.
std::string FirstSceneManagers() {
    const nlohmann::json boot =
        nlohmann::json::parse(ReadFile(std::string(PLATFORMER_ASSETS_DIR) + "/scenes/Boot.scene"));
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& o : boot["objects"]) {
        const std::string id = o.value("id", "");
        if (id == "audio" || id == "game_manager" || id == "difficulty_adjuster")
            objects.push_back(o);
    }
    return nlohmann::json{{"objects", objects}}.dump();
}

engine::testing::Harness::Options Options(float frameDelta) {
    engine::testing::Harness::Options options;
    options.assetsDirectory = PLATFORMER_ASSETS_DIR;
    options.frameDelta = frameDelta;
    return options;
}

}  // namespace

LevelRun::LevelRun(int chapter_, int level_, std::uint32_t seed, float frameDelta,
                   float launchedFor)
    : h(Options(frameDelta)),
      input(engine::ScriptedInput::Install()),
      chapter(chapter_),
      level(level_),
      scene(SceneName(chapter_, level_)) {
    engine::AudioModule::Install({.openDevice = false});
    h.GetEngine().SetScreenSize(1920, 1080);
    // Seeded before the level loads too: its objects draw random numbers as they wake.
    engine::Random::Seed(seed);
    h.LoadSceneFromString("Boot", FirstSceneManagers());
    const int frames = FramesBeforeRequest(launchedFor, h.FrameDelta());
    h.Step(2);
    // The extra wait may draw random numbers, so the sequence starts again from the seed before
    // the level is requested.
    if (frames > 2) {
        h.Step(frames - 2);
        engine::Random::Seed(seed);
    }
    game::InfoLoadManager* manager = game::InfoLoadManager::Instance.Get();
    // Returning here leaves started_ false, as does running out of the 600 frames below.
    if (manager == nullptr) return;
    manager->LoadLevel(chapter, level);
    for (int i = 0; i < 600; ++i) {
        // Steps the harness directly, not through Step(), so loading frames are not counted and
        // frame_ is still 0 when the level is up.
        h.Step();
        if (engine::SceneManager::ActiveSceneName() == scene && Hero() != nullptr &&
            Hud() != nullptr) {
            started_ = true;
            break;
        }
    }
    // Loading may have used up random numbers; seeding again gives frame 0 the same random state
    // however many were drawn.
    engine::Random::Seed(seed);
}

// Rounds down to whole cycles: at 1/30 s a frame a cycle lasts 0.1 s, so 0.25 s gives two cycles
// and 2 + 3 * 2 = 8 frames. Anything shorter than one cycle gives 2.
int LevelRun::FramesBeforeRequest(float launchedFor, float frameDelta) {
    // Whole cycles of three frames and five physics steps after the first two: the level is asked
    // for at the same point of the physics steps' cycle as without.
    return 2 + 3 * std::max(0, static_cast<int>(launchedFor / (3 * frameDelta)));
}

std::string LevelRun::SceneName(int chapter, int level) {
    return "Level_" + std::to_string(chapter) + "_" + std::to_string(level);
}

std::string LevelRun::TrackPath(const std::string& scene) {
    return std::string(PLATFORMER_ASSETS_DIR) + "/scenes/" + scene + ".track.json";
}

game::InputTrack LevelRun::LoadTrack(const std::string& scene) {
    std::string error;
    auto track = game::InputTrack::Parse(ReadFile(TrackPath(scene)), &error);
    if (!track) {
        std::cerr << TrackPath(scene) << ": " << error << "\n";
        return {};
    }
    return *track;
}

void LevelRun::Step() {
    h.Step();
    ++frame_;
}

// Starts at the current frame_, so a track needs a fresh run to line up with its recording. Each
// frame's input is applied before the step that uses it. A death screen does not end the loop;
// only a win or the end of the track does.
bool LevelRun::Replay(const game::InputTrack& track) {
    game::InputTrack::Player player(track);
    while (!player.Done(frame_) && !Won()) {
        player.Apply(frame_, input);
        Step();
    }
    return Won();
}

game::FSMCharacterControl* LevelRun::Hero() const {
    return game::FSMCharacterControl::Instance.Get();
}

game::UIController* LevelRun::Hud() const {
    return game::UIController::Instance.Get();
}

bool LevelRun::Won() const {
    return Hud() != nullptr && Hud()->CurrentState() == game::InGameMenuStates::WinScreen;
}

bool LevelRun::Lost() const {
    return Hud() != nullptr && Hud()->CurrentState() == game::InGameMenuStates::DeathScreen;
}

int LevelRun::SoulsLeft() const {
    return static_cast<int>(engine::GameObject::FindGameObjectsWithTag("Soul").size());
}

int LevelRun::EnemiesAlive() const {
    int alive = 0;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag("NPC")) {
        const game::NPC* npc = o->GetComponent<game::NPC>();
        // A defeated enemy may still be in the scene, so hit points decide, not presence.
        if (npc != nullptr && npc->HitPoints() > 0) ++alive;
    }
    return alive;
}

// The keys count from zero, so level 1 of chapter 1 reads StarsKey(0, 0); -1 means no grade is
// stored.
int LevelRun::StoredStars() const {
    return engine::Prefs::GetInt(game::ProgressStore::StarsKey(chapter - 1, level - 1), -1);
}

}  // namespace level_test
