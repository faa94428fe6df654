#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// (chapter, its last level with a track)
using Chapter = std::pair<int, int>;

// The whole game opens chapters 2 to 5 at 15, 35, 60 and 90 stars in all: each chapter's stored
// tracks, every one replayed from a fresh start of its level, earn at least two stars a level
// and twenty-five together, the boss level (when it has a track) three.
class ChapterStarsTest : public ::testing::TestWithParam<Chapter> {};

TEST_P(ChapterStarsTest, TheStoredTracksEarnTwentyFiveStarsTogether) {
    const auto [chapter, last] = GetParam();
    int total = 0;
    for (int level = 1; level <= last; ++level) {
        const std::string scene = LevelRun::SceneName(chapter, level);
        const game::InputTrack track = LevelRun::LoadTrack(scene);
        LevelRun run(chapter, level, track.Seed, track.FrameDelta);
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

INSTANTIATE_TEST_SUITE_P(Chapters, ChapterStarsTest,
                         ::testing::Values(Chapter{1, 10}, Chapter{2, 10}, Chapter{3, 10},
                                           Chapter{4, 10}, Chapter{5, 9}),
                         [](const auto& info) {
                             return "Chapter" + std::to_string(info.param.first);
                         });

}  // namespace
