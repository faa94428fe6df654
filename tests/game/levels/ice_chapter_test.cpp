#include <gtest/gtest.h>

#include <string>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// The whole game opens the next chapter by the stars won so far: the Kingdom of Ice's stored
// tracks, replayed, must earn at least 25 stars, every level at least two. The nine levels'
// tracks reach it on their own; the boss level (three stars whenever won) has no track yet.
TEST(IceChapterTest, TheStoredTracksEarnAtLeastTwentyFiveStars) {
    int total = 0;
    for (int level = 1; level <= 9; ++level) {
        const std::string scene = LevelRun::SceneName(5, level);
        const game::InputTrack track = LevelRun::LoadTrack(scene);
        LevelRun run(5, level, track.Seed, track.FrameDelta);
        ASSERT_TRUE(run.Started()) << scene;
        ASSERT_TRUE(run.Replay(track)) << scene << " stopped at frame " << run.Frame();
        EXPECT_GE(run.StoredStars(), 2) << scene;
        total += run.StoredStars();
    }
    EXPECT_GE(total, 25);
}

}  // namespace
