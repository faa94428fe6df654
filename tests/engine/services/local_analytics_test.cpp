/*
 * Checks that starting analytics writes one session line to the engine log and, when a path is
 * given, appends one JSON object to a file. A fresh harness and service stand for a launch, so the
 * log starts over while the file grows.
 */
#include "engine/services/local_analytics.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

// A file that cannot be opened gives an empty list, so a missing file shows up as a wrong line
// count.
std::vector<std::string> FileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LocalAnalyticsTest, EachLaunchAppendsOneSessionStartToTheLogAndTheFile) {
    test_env::TempDirectory dir;
    // The "analytics" folder does not exist yet, so the service has to create it before it can
    // write.
    const auto file = dir.Path() / "analytics" / "events.jsonl";
    for (int launch = 1; launch <= 2; ++launch) {
        testing::Harness h;
        LocalAnalytics analytics(file);
        analytics.Initialize();
        analytics.Initialize();  // once per launch
        EXPECT_EQ(h.Log().Lines(), std::vector<std::string>{"Analytics: session_start"});
        EXPECT_EQ(FileLines(file).size(), static_cast<std::size_t>(launch));
    }
    for (const std::string& line : FileLines(file)) {
        // Each line is parsed by itself: the file is a row of separate objects, not one JSON
        // document.
        auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["event"], "session_start");
        EXPECT_TRUE(std::regex_match(j["time"].get<std::string>(),
                                     std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")));
    }
}

TEST(LocalAnalyticsTest, AFileThatCannotBeWrittenIsLoggedAndTheLogGoesOn) {
    test_env::TempDirectory dir;
    testing::Harness h;
    LocalAnalytics analytics(dir.Path());  // a directory, not a file
    analytics.Initialize();
    // A failed write does not undo the start. The session line is logged first, the complaint
    // second.
    EXPECT_TRUE(analytics.Initialized());
    ASSERT_EQ(h.Log().Lines().size(), 2u);
    EXPECT_EQ(h.Log().Lines()[0], "Analytics: session_start");
    EXPECT_NE(h.Log().Lines()[1].find("could not write"), std::string::npos);
}

TEST(LocalAnalyticsTest, TheDefaultServiceOnlyLogs) {
    testing::Harness h;
    // No service is installed here, so this is the one the engine starts with.
    Analytics::Current().Initialize();
    EXPECT_EQ(h.Log().Lines(), std::vector<std::string>{"Analytics: session_start"});
}

}  // namespace
}  // namespace engine
