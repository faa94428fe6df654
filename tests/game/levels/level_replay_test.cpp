#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// (chapter, level)
using Level = std::pair<int, int>;

// The chapter's levels (the tenth is the boss's arena).
std::vector<Level> Chapter(int chapter) {
    std::vector<Level> levels;
    for (int level = 1; level <= 10; ++level) levels.emplace_back(chapter, level);
    return levels;
}

std::string Named(const ::testing::TestParamInfo<Level>& info) {
    return LevelRun::SceneName(info.param.first, info.param.second);
}

// Each level (the tenth of a chapter is the boss's arena), opened through the loading scene,
// replays its stored track from the start and reaches the win screen; the grade is stored under
// the level's keys.
class LevelReplayTest : public ::testing::TestWithParam<Level> {};

TEST_P(LevelReplayTest, TheStoredTrackReachesTheWinScreen) {
    const auto [chapter, level] = GetParam();
    const game::InputTrack track = LevelRun::LoadTrack(LevelRun::SceneName(chapter, level));
    LevelRun run(chapter, level, track.Seed, track.FrameDelta, track.LaunchedFor);
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(track.Scene, run.scene);
    ASSERT_GT(track.Frames, 0);
    EXPECT_TRUE(run.Replay(track)) << "stopped at frame " << run.Frame() << " of " << track.Frames;
    EXPECT_FALSE(run.Lost());
    EXPECT_GE(run.StoredStars(), 1);
}

INSTANTIATE_TEST_SUITE_P(Chapter1, LevelReplayTest, ::testing::ValuesIn(Chapter(1)), Named);
INSTANTIATE_TEST_SUITE_P(Chapter2, LevelReplayTest, ::testing::ValuesIn(Chapter(2)), Named);
INSTANTIATE_TEST_SUITE_P(Chapter3, LevelReplayTest, ::testing::ValuesIn(Chapter(3)), Named);
INSTANTIATE_TEST_SUITE_P(Chapter4, LevelReplayTest, ::testing::ValuesIn(Chapter(4)), Named);
INSTANTIATE_TEST_SUITE_P(Chapter5, LevelReplayTest, ::testing::ValuesIn(Chapter(5)), Named);

// These tracks collect every soul and kill every enemy, and a boss level's kills the boss: three
// stars, stored.
class LevelGradeTest : public ::testing::TestWithParam<Level> {};

TEST_P(LevelGradeTest, TheTrackIsGradedThreeStars) {
    const auto [chapter, level] = GetParam();
    const game::InputTrack track = LevelRun::LoadTrack(LevelRun::SceneName(chapter, level));
    LevelRun run(chapter, level, track.Seed, track.FrameDelta, track.LaunchedFor);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.Replay(track));
    EXPECT_EQ(run.SoulsLeft(), 0);
    EXPECT_EQ(run.EnemiesAlive(), 0);
    EXPECT_EQ(run.StoredStars(), 3);
}

INSTANTIATE_TEST_SUITE_P(Chapter1, LevelGradeTest, ::testing::Values(Level{1, 1}, Level{1, 10}),
                         Named);
INSTANTIATE_TEST_SUITE_P(Chapter2, LevelGradeTest, ::testing::Values(Level{2, 1}, Level{2, 10}),
                         Named);
INSTANTIATE_TEST_SUITE_P(Chapter3, LevelGradeTest, ::testing::Values(Level{3, 1}, Level{3, 10}),
                         Named);
INSTANTIATE_TEST_SUITE_P(Chapter4, LevelGradeTest, ::testing::Values(Level{4, 8}, Level{4, 10}),
                         Named);
INSTANTIATE_TEST_SUITE_P(Chapter5, LevelGradeTest, ::testing::Values(Level{5, 1}, Level{5, 10}),
                         Named);

}  // namespace
