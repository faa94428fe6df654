/*
 * Checks that the starter component initializes the installed analytics service once, on its first
 * frame and not while the scene is loading, and that two starters still log a single session
 * start.
 */
#include "game/services/analytics_starter.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/services/fake_analytics.hpp"
#include "engine/testing/harness.hpp"

namespace game {
namespace {

TEST(AnalyticsStarterTest, StartsTheServiceWhenItsSceneStarts) {
    engine::testing::Harness h;
    auto analytics = std::make_shared<engine::FakeAnalytics>();
    engine::Analytics::Install(analytics);
    h.LoadSceneFromString("Intro", R"({"objects": [{"name": "Analytics", "components": [
        {"class": "Assets.Scripts.AnalyticsStarter"}]}]})");
    // Loading the scene only creates the component; its start runs with the next frame.
    EXPECT_EQ(analytics->InitializeCount(), 0);
    h.Step();
    EXPECT_EQ(analytics->InitializeCount(), 1);
    h.Step(3);
    EXPECT_EQ(analytics->InitializeCount(), 1);
}

TEST(AnalyticsStarterTest, OnThisMachineTheSessionStartIsLoggedOnce) {
    engine::testing::Harness h;
    h.Create("Analytics")->AddComponent<AnalyticsStarter>();
    // Both starters run in the same frame.
    h.Create("Analytics (2)")->AddComponent<AnalyticsStarter>();
    h.Step();
    EXPECT_EQ(h.Log().Lines(), std::vector<std::string>{"Analytics: session_start"});
}

}  // namespace
}  // namespace game
