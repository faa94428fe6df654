#include <gtest/gtest.h>

#include <string>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// The whole game opens chapter 3 only at 35 stars: after chapter 1's, the swamp's ten stored
// tracks must earn at least 25 between them (each level's best grade counts once).
TEST(SwampStarsTest, TheChaptersTracksEarnTwentyFiveStars) {
    int total = 0;
    for (int level = 1; level <= 10; ++level) {
        const std::string scene = LevelRun::SceneName(2, level);
        const game::InputTrack track = LevelRun::LoadTrack(scene);
        LevelRun run(2, level, track.Seed, track.FrameDelta);
        ASSERT_TRUE(run.Started()) << scene;
        ASSERT_TRUE(run.Replay(track)) << scene;
        EXPECT_GE(run.StoredStars(), 2) << scene;
        total += run.StoredStars();
    }
    EXPECT_GE(total, 25);
}

}  // namespace
