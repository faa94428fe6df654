#include <gtest/gtest.h>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// Each of the first nine levels of chapter 1, opened through the loading scene, replays its
// stored track from the
// start and reaches the win screen; the grade is stored under the level's keys.
class LevelReplayTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelReplayTest, TheStoredTrackReachesTheWinScreen) {
    const int level = GetParam();
    const game::InputTrack track = LevelRun::LoadTrack(LevelRun::SceneName(1, level));
    LevelRun run(1, level, track.Seed, track.FrameDelta);
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(track.Scene, run.scene);
    ASSERT_GT(track.Frames, 0);
    EXPECT_TRUE(run.Replay(track)) << "stopped at frame " << run.Frame() << " of " << track.Frames;
    EXPECT_FALSE(run.Lost());
    EXPECT_GE(run.StoredStars(), 1);
}

INSTANTIATE_TEST_SUITE_P(Chapter1, LevelReplayTest, ::testing::Range(1, 10),
                         [](const auto& info) { return "Level_1_" + std::to_string(info.param); });

// The first level's track collects every soul and kills every enemy: three stars, stored.
TEST(LevelGradeTest, TheFirstLevelsTrackIsGradedThreeStars) {
    const game::InputTrack track = LevelRun::LoadTrack(LevelRun::SceneName(1, 1));
    LevelRun run(1, 1, track.Seed, track.FrameDelta);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.Replay(track));
    EXPECT_EQ(run.SoulsLeft(), 0);
    EXPECT_EQ(run.EnemiesAlive(), 0);
    EXPECT_EQ(run.StoredStars(), 3);
}

}  // namespace
