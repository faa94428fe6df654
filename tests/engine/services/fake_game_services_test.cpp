/*
 * Scripts the service double's answers, steps an engine harness frame by frame, and checks when
 * callbacks run and with what result. Requests go in first, then results and holds are changed,
 * then frames are stepped, and that order decides the outcome. Both kinds of callback write into
 * one list of strings, so their order relative to each other is checked too.
 */
#include "engine/services/fake_game_services.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"

namespace engine {
namespace {

using Call = FakeGameServices::Call;

// The double itself: answers are decided when they are given, held ones come in release order.
TEST(FakeGameServicesTest, HeldAndDelayedAnswersComeWhenAndInTheOrderTheTestSays) {
    testing::Harness h;
    auto shared = std::make_shared<FakeGameServices>();
    GameServices::Install(shared);
    FakeGameServices& fake = *shared;
    std::vector<std::string> answers;
    fake.Hold(Call::Open);
    fake.SetDelayFrames(Call::Authenticate, 2);
    fake.Authenticate([&](bool ok) { answers.push_back(ok ? "in" : "out"); });
    // The index is captured by value, so each callback keeps the number of its own request after
    // the loop has ended.
    for (int i = 0; i < 2; ++i) {
        fake.OpenWithAutomaticConflictResolution(
            "save", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
            [&, i](SavedGameRequestStatus s, SavedGameMetadataHandle m) {
                answers.push_back("open" + std::to_string(i) + " " + StatusName(s) +
                                  (m ? " with metadata" : ""));
            });
    }
    fake.SetSignInResult(false);  // decided when answered
    h.Step(3);
    EXPECT_EQ(answers, std::vector<std::string>{"out"});
    // Three frames are enough for the two-frame delay of the sign-in, but no number of frames lets
    // a held open through.
    EXPECT_EQ(fake.PendingCount(Call::Open), 2);

    fake.SetStatus(Call::Open, SavedGameRequestStatus::TimeoutError);
    EXPECT_TRUE(fake.Release(Call::Open));
    EXPECT_EQ(answers.size(), 1u);  // released answers wait for the next frame
    h.Step();
    // The first open has been answered by now, so this change reaches just the second one.
    fake.SetStatus(Call::Open, SavedGameRequestStatus::Success);
    EXPECT_TRUE(fake.Release(Call::Open));
    // Both held opens have been let go, so there is nothing left to release and the call returns
    // false.
    EXPECT_FALSE(fake.Release(Call::Open));
    h.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"out", "open0 TimeoutError",
                                                 "open1 Success with metadata"}));
    EXPECT_EQ(fake.RequestCount(Call::Open), 2);
}

}  // namespace
}  // namespace engine
