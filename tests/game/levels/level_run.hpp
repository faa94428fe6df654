#pragma once

#include <string>

#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "game/world/levels/input_track.hpp"

namespace game {
class FSMCharacterControl;
class UIController;
}  // namespace game

namespace level_test {

// A level opened headless the way the game opens it: the first scene's audio and game manager,
// then the manager's LoadLevel through the loading scene. Frame 0 is the first frame the level
// is active with its hero and HUD; the game's random source is seeded before the level loads and
// again then. `launchedFor` is how long (in seconds of game time) the game has run before the
// level is asked for, as when it is reached through the menu after other levels: timers then
// work with larger times, which rounds them otherwise.
class LevelRun {
  public:
    LevelRun(int chapter, int level, std::uint32_t seed = 1, float frameDelta = 1.0f / 30.0f,
             float launchedFor = 0);

    static std::string SceneName(int chapter, int level);
    // How many frames the game has played when the level is asked for, after `launchedFor`.
    static int FramesBeforeRequest(float launchedFor, float frameDelta);
    // The stored track of a level, or an empty track (logged to stderr) when it is missing or
    // does not read.
    static game::InputTrack LoadTrack(const std::string& scene);
    static std::string TrackPath(const std::string& scene);

    bool Started() const { return started_; }
    int Frame() const { return frame_; }
    void Step();
    // Plays the track to its end or until the win screen shows; whether it showed.
    bool Replay(const game::InputTrack& track);

    bool Won() const;
    bool Lost() const;
    int SoulsLeft() const;
    int EnemiesAlive() const;
    int StoredStars() const;

    game::FSMCharacterControl* Hero() const;
    game::UIController* Hud() const;

    engine::testing::Harness h;
    engine::ScriptedInput& input;
    int chapter;
    int level;
    std::string scene;

  private:
    bool started_ = false;
    int frame_ = 0;
};

}  // namespace level_test
