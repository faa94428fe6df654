#include <gtest/gtest.h>

#include <string>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// The whole game opens chapters 2 to 5 at 15, 35, 60 and 90 stars in all: each chapter's stored
// tracks, every one replayed from a fresh start of its level, earn at least two stars a level
// and twenty-five together, the boss level three.
class ChapterStarsTest : public ::testing::TestWithParam<int> {};

TEST_P(ChapterStarsTest, TheStoredTracksEarnTwentyFiveStarsTogether) {
    const int chapter = GetParam();
    int total = 0;
    for (int level = 1; level <= 10; ++level) {
        const std::string scene = LevelRun::SceneName(chapter, level);
        const game::InputTrack track = LevelRun::LoadTrack(scene);
        LevelRun run(chapter, level, track.Seed, track.FrameDelta, track.LaunchedFor);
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

INSTANTIATE_TEST_SUITE_P(Chapters, ChapterStarsTest, ::testing::Range(1, 6),
                         [](const auto& info) { return "Chapter" + std::to_string(info.param); });

}  // namespace
