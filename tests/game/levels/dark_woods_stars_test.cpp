#include <gtest/gtest.h>

#include <string>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// The whole-game run opens the chapter after the dark woods only with enough stars: chapter 4's
// stored tracks, each replayed from a fresh start of its level, earn at least two stars each
// and twenty-five together (the boss level always three).
TEST(DarkWoodsStarsTest, TheStoredTracksEarnTwentyFiveStarsTogether) {
    int total = 0;
    for (int level = 1; level <= 10; ++level) {
        const std::string scene = LevelRun::SceneName(4, level);
        const game::InputTrack track = LevelRun::LoadTrack(scene);
        LevelRun run(4, level, track.Seed, track.FrameDelta);
        ASSERT_TRUE(run.Started()) << scene;
        ASSERT_TRUE(run.Replay(track)) << scene << " stopped at frame " << run.Frame();
        const int stars = run.StoredStars();
        EXPECT_GE(stars, 2) << scene;
        if (level == 10) {
            EXPECT_EQ(stars, 3) << scene;
        }
        total += stars;
    }
    EXPECT_GE(total, 25);
}

}  // namespace
