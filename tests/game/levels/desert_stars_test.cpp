#include <gtest/gtest.h>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// The whole-game run opens chapter 4 at 35 stars in all: the desert's stored tracks earn at least
// 25 of them, each level at least two.
TEST(DesertStarsTest, TheChaptersTracksEarnTwentyFiveStars) {
    int total = 0;
    for (int level = 1; level <= 10; ++level) {
        const game::InputTrack track = LevelRun::LoadTrack(LevelRun::SceneName(3, level));
        LevelRun run(3, level, track.Seed, track.FrameDelta);
        ASSERT_TRUE(run.Started()) << run.scene;
        ASSERT_TRUE(run.Replay(track)) << run.scene;
        EXPECT_GE(run.StoredStars(), 2) << run.scene;
        total += run.StoredStars();
    }
    EXPECT_GE(total, 25);
}

}  // namespace
