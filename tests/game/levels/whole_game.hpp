#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/scripted_input.hpp"
#include "engine/services/local_game_services.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/saved_game.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
class GameObject;
struct Vector2;
}  // namespace engine

namespace level_test {

// The shipped game played headless like a player from a fresh launch (empty preferences, local
// game services over an empty directory): consent, intro, main menu, the first Play (the trailer,
// skipped, then level 1), then every level of chapters 1..`chapters` in order, each replayed
// from its start by its stored track to the win screen; the win screen's menu button, and in
// the menu the level list's button of the next level, or at a chapter's end the back button and
// the next chapter's card on the chapter wheel. After chapter 5's boss the final titles roll
// into the main menu.
//
// A level starts as the tracks were recorded (see LevelRun): the load is asked for at the same
// point of the physics step cycle, and the game's random source is seeded with the track's seed
// when the load is asked for, when the loading scene has replaced the menu, and at frame 0.
class WholeGame {
  public:
    struct LevelPlayed {
        int chapter = 0;
        int level = 0;
        int frames = 0;       // from frame 0 to the win screen
        int trackFrames = 0;  // the track's length
        int stars = 0;        // stored in the preferences at the win
    };
    // What the local services hold, read back through a fresh instance over the same directory.
    struct Cloud {
        std::shared_ptr<game::SavedGame> record;  // null when the slot is empty or unreadable
        std::int64_t playedTicks = 0;
        std::vector<std::string> unlocked;  // achievement identifiers at 100
    };

    explicit WholeGame(int chapters);
    ~WholeGame();
    WholeGame(const WholeGame&) = delete;
    WholeGame& operator=(const WholeGame&) = delete;

    // Plays the whole run; the first failure ends it.
    ::testing::AssertionResult Play();

    // A launch to the main menu: consent, intro, the first menu.
    ::testing::AssertionResult OpenMenu();
    // In the menu: back from a level list to the chapter wheel, then a tap on chapter c's card
    // (on its open or its locked face, whichever shows).
    ::testing::AssertionResult TapChapterCard(int chapter);
    // The same, then chapter c's level list shows.
    ::testing::AssertionResult OpenChapter(int chapter);
    ::testing::AssertionResult Tap(engine::GameObject* go);

    Cloud ReadCloud();
    // The achievement identifier that the rule asset carries (assets/resources/Achievements).
    static std::string AchievementId(const std::string& rule);

    const std::vector<LevelPlayed>& Levels() const { return levels_; }
    double WallSeconds() const { return wallSeconds_; }
    double GameSeconds() const;  // the played time the game counts (pauses excluded)
    // Whether chapter c's card was seen locked in a menu visit before it was seen open.
    bool SeenLockedBeforeOpen(int chapter) const;
    int TotalStars() const;

    const int chapters;
    engine::test_env::TempDirectory home;  // the local services' files
    engine::testing::Harness h;
    engine::ScriptedInput& input;
    std::shared_ptr<engine::LocalGameServices> services;

  private:
    ::testing::AssertionResult Launch();
    ::testing::AssertionResult PlayLevel(int chapter, int level);
    ::testing::AssertionResult BackToMenu(int chapter, int level);
    ::testing::AssertionResult CheckMenu(int chapter, int level);
    ::testing::AssertionResult OpenNext(int chapter, int level);

    bool RunUntil(const std::function<bool()>& done, int frames);
    void TapAt(engine::Vector2 screen);
    // Steps until the next tap's release asks for the load at the point of the physics step
    // cycle where a recording's load was asked for.
    void AlignForLoad();
    // Before the tap that asks for a level whose track is bound to the game's clock: waits in the
    // menu until the tap asks for it at the track's time (otherwise aligns for the load).
    ::testing::AssertionResult WaitForTrackTime(const std::string& scene);

    std::vector<LevelPlayed> levels_;
    double wallSeconds_ = 0;
    std::uint32_t nextSeed_ = 1;
    // Per chapter (index c - 1): seen locked, seen open in a menu visit.
    std::vector<bool> seenLocked_, seenOpen_, lockedBeforeOpen_;
};

}  // namespace level_test
