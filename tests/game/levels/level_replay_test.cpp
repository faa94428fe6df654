#include <gtest/gtest.h>

#include "tests/game/levels/level_run.hpp"

namespace {

using level_test::LevelRun;

// Each of the ten levels of chapter 1 (the tenth is the boss's arena), opened through the loading
// scene, replays its stored track from the start and reaches the win screen; the grade is stored
// under the level's keys.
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

INSTANTIATE_TEST_SUITE_P(Chapter1, LevelReplayTest, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level_1_" + std::to_string(info.param); });

// The first level's track collects every soul and kills every enemy, and the boss level's kills
// the boss: three stars, stored.
class LevelGradeTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelGradeTest, TheTrackIsGradedThreeStars) {
    const int level = GetParam();
    const game::InputTrack track = LevelRun::LoadTrack(LevelRun::SceneName(1, level));
    LevelRun run(1, level, track.Seed, track.FrameDelta);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.Replay(track));
    EXPECT_EQ(run.SoulsLeft(), 0);
    EXPECT_EQ(run.EnemiesAlive(), 0);
    EXPECT_EQ(run.StoredStars(), 3);
}

INSTANTIATE_TEST_SUITE_P(Chapter1, LevelGradeTest, ::testing::Values(1, 10),
                         [](const auto& info) { return "Level_1_" + std::to_string(info.param); });

}  // namespace
