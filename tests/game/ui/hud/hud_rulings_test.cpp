// The HUD where its screens meet the ad layer and the resume countdown: the continue offer
// without a started ad manager, a pause during the countdown, and the interstitial requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/fake_advertising.hpp"
#include "tests/game/ui/hud/hud_fixture.hpp"

namespace game::hud_test {
namespace {

class HudAdsTest : public HudTest {
  protected:
    void SetUp() override {
        engine::Advertising::Install(ads);
        ads->SetRewardedVideoLoaded(true);
    }
    void TearDown() override { engine::Advertising::Install(nullptr); }
    std::shared_ptr<engine::FakeAdvertising> ads = std::make_shared<engine::FakeAdvertising>();
};

TEST_F(HudAdsTest, WithoutAStartedAdManagerTheContinueCountsAsNoVideo) {
    Boot(1, 2);  // a level opened without the ad manager
    OpenLevel({Hero()});
    Hud()->ShowWatchADPropositionScreen();
    EXPECT_TRUE(h.Log().Contains("reward video not available"));
    EXPECT_FALSE(Shown("ADPropositionScreen"));
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::DeathScreen);
    // Accepting anyway shows nothing and subscribes nothing.
    Hud()->ConfirmWatchAd();
    EXPECT_EQ(ads->ShowCount(), 0);
}

TEST_F(HudAdsTest, APauseDuringTheResumeCountdownStopsIt) {
    Boot(1, 2);
    OpenLevel();
    Hud()->Pause();
    h.StepSeconds(0.4f);
    Hud()->ResumeButtonClick();
    h.StepSeconds(1);
    Hud()->Pause();
    EXPECT_FALSE(Shown("CountDown(Clone)"));
    h.StepSeconds(3);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    EXPECT_EQ(Hud()->CurrentState(), InGameMenuStates::Pause);
    // The next resume counts the full three seconds again.
    Hud()->ResumeButtonClick();
    h.StepSeconds(2.8f);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    h.StepSeconds(0.4f);
    EXPECT_EQ(engine::Time::TimeScale(), 1);
}

TEST_F(HudAdsTest, ThePauseAndTheDeathAndWinScreensAskForAnInterstitial) {
    Boot(1, 2, /*withAds=*/true);
    OpenLevel({Hero()});
    Hud()->Pause();
    EXPECT_EQ(ads->InterstitialRequests(), 1);
    Hud()->ResumeButtonClick();
    h.StepSeconds(3.5f);

    // The death screen asks once its show animation is over.
    Hud()->Lost();
    h.Step();
    EXPECT_TRUE(Hud()->UIanimationInProgress);
    EXPECT_EQ(ads->InterstitialRequests(), 1);
    h.StepSeconds(0.5f);
    EXPECT_EQ(ads->InterstitialRequests(), 2);

    // The win screen's, with its stars, takes longer.
    Hud()->Win();
    h.StepSeconds(0.5f);
    EXPECT_EQ(ads->InterstitialRequests(), 2);
    h.StepSeconds(1.5f);
    EXPECT_EQ(ads->InterstitialRequests(), 3);
}

}  // namespace
}  // namespace game::hud_test
