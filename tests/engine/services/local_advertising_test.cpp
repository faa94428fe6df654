/*
 * Runs the local advertising service against simulated time and checks which listener calls come,
 * and in what order. The fixture installs a service with short, known times, and a recorder turns
 * each callback into a string. Tests alternate between stepping the clock and taking the recorded
 * strings, so an expectation covers just the calls since the last take. The sums of load, retry
 * and video times decide which steps must be silent.
 */
#include "engine/services/local_advertising.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/harness.hpp"

namespace engine {
namespace {

// Sixteen hexadecimal digits repeated three times, 48 characters in all. The malformed keys
// further down are made by shortening, lengthening or altering this one.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

// Writes down every call it hears, in order.
struct Recorder : InterstitialListener, RewardedVideoListener {
    void OnInterstitialLoaded(bool) override { calls.push_back("interstitial loaded"); }
    void OnInterstitialFailedToLoad() override { calls.push_back("interstitial failed"); }
    void OnInterstitialShown() override { calls.push_back("interstitial shown"); }
    void OnInterstitialClosed() override { calls.push_back("interstitial closed"); }
    void OnInterstitialClicked() override { calls.push_back("interstitial clicked"); }
    void OnInterstitialExpired() override { calls.push_back("interstitial expired"); }
    void OnRewardedVideoLoaded(bool) override { calls.push_back("loaded"); }
    void OnRewardedVideoFailedToLoad() override { calls.push_back("failed"); }
    void OnRewardedVideoShown() override { calls.push_back("shown"); }
    void OnRewardedVideoFinished(double amount, const std::string& currency) override {
        // The cast drops the fraction, so an amount of 5.0 is written as "finished 5 coins" and
        // not with the six decimals that to_string gives a double.
        calls.push_back("finished " + std::to_string(static_cast<int>(amount)) + " " + currency);
    }
    void OnRewardedVideoClosed(bool finished) override {
        calls.push_back(finished ? "closed finished" : "closed early");
    }
    void OnRewardedVideoExpired() override { calls.push_back("expired"); }
    // Leaves the list empty behind it, so a call that was not expected shows up in the next
    // comparison and is not lost.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
};

struct Fixture {
    explicit Fixture(unsigned kinds = RewardedVideo) {
        LocalAdvertising::Options options;
        // A step of 0.6 s gets past the load, and one of 1.1 s gets past the end of a video.
        options.loadSeconds = 0.5f;
        options.retrySeconds = 2.0f;
        options.videoSeconds = 1.0f;
        ads = std::make_shared<LocalAdvertising>(options);
        Advertising::Install(ads);
        ads->Initialize(kKey, kinds);
        // The listeners are set after Initialize. Load results arrive while frames are stepped, so
        // the recorder still hears the first ones.
        ads->SetInterstitialListener(recorder);
        ads->SetRewardedVideoListener(recorder);
    }
    // Members are built in this order before the constructor body runs, so the engine exists by
    // the time the service is installed.
    testing::Harness h;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<LocalAdvertising> ads;
};

using Calls = std::vector<std::string>;

TEST(LocalAdvertisingTest, LoadsPlaysThePlaceholderToItsEndAndLoadsTheNext) {
    Fixture f(Interstitial | RewardedVideo);
    EXPECT_FALSE(f.ads->IsRewardedVideoLoaded());
    EXPECT_FALSE(f.ads->ShowRewardedVideo());
    f.h.StepSeconds(0.6f);
    EXPECT_EQ(f.recorder->Take(), (Calls{"interstitial loaded", "loaded"}));
    ASSERT_TRUE(f.ads->IsRewardedVideoLoaded());

    EXPECT_TRUE(f.ads->ShowRewardedVideo());
    EXPECT_TRUE(f.recorder->calls.empty());  // never inside the request
    // The loaded video is used up by the request itself, a frame before "shown" is reported.
    EXPECT_FALSE(f.ads->IsRewardedVideoLoaded());
    EXPECT_FALSE(f.ads->ShowRewardedVideo());  // one at a time
    f.h.Step();
    EXPECT_EQ(f.recorder->Take(), Calls{"shown"});
    EXPECT_TRUE(f.ads->VideoPlaying());
    f.h.StepSeconds(1.1f);
    EXPECT_EQ(f.recorder->Take(), (Calls{"finished 5 coins", "closed finished"}));
    EXPECT_FALSE(f.ads->VideoPlaying());
    // A load started at the show would have ended within the 1.1 s above, since it takes 0.5 s.
    // None was reported there, so the next load begins when the video closes.
    f.h.StepSeconds(0.6f);
    EXPECT_EQ(f.recorder->Take(), Calls{"loaded"});
}

TEST(LocalAdvertisingTest, ClosedEarlyThePlaceholderReportsNoReward) {
    Fixture f;
    f.h.StepSeconds(0.6f);
    f.recorder->Take();
    ASSERT_TRUE(f.ads->ShowRewardedVideo());
    f.h.Step();
    f.ads->CloseVideo();
    f.h.Step();
    EXPECT_EQ(f.recorder->Take(), (Calls{"shown", "closed early"}));
    // This covers the 0.5 s load and also the full length of the closed video, so a late
    // "finished" from it would be caught here.
    f.h.StepSeconds(1.1f);
    EXPECT_EQ(f.recorder->Take(), Calls{"loaded"});
}

TEST(LocalAdvertisingTest, WithoutAdsToGiveLoadsFailAndAWithdrawnVideoExpires) {
    Fixture f;
    // The first load is already under way, and it still ends as failed.
    f.ads->SetRewardedAvailable(false);
    f.h.StepSeconds(0.6f);
    EXPECT_EQ(f.recorder->Take(), Calls{"failed"});
    // The clock stands at about 0.6, then 1.6, then 2.7 s. A failure near 0.5 s plus the 2 s wait
    // puts the next try near 2.5 s, so this step is silent and the following one brings the second
    // failure.
    f.h.StepSeconds(1.0f);
    EXPECT_TRUE(f.recorder->calls.empty());
    f.h.StepSeconds(1.1f);  // tried again after the retry time
    EXPECT_EQ(f.recorder->Take(), Calls{"failed"});
    EXPECT_FALSE(f.ads->ShowRewardedVideo());

    f.ads->SetRewardedAvailable(true);
    // One frame is enough: once videos are available again, the rest of the retry time is not
    // waited out.
    f.h.Step();
    EXPECT_EQ(f.recorder->Take(), Calls{"loaded"});
    f.ads->SetRewardedAvailable(false);
    // The state changes at once, while the listener hears about it in the next frame.
    EXPECT_FALSE(f.ads->IsRewardedVideoLoaded());
    f.h.Step();
    EXPECT_EQ(f.recorder->Take(), Calls{"expired"});
}

TEST(LocalAdvertisingTest, AMalformedKeyIsRefusedWithoutLoggingIt) {
    // In order: empty, 47 characters, 49 characters, upper-case letters at the right length, and a
    // last character that is not a hexadecimal digit.
    const std::string keys[] = {"", kKey.substr(1), kKey + "0",
                                "0123456789ABCDEF0123456789abcdef0123456789abcdef",
                                "0123456789abcdef0123456789abcdef0123456789abcdeg"};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        testing::Harness h;
        auto recorder = std::make_shared<Recorder>();
        auto ads = std::make_shared<LocalAdvertising>();
        Advertising::Install(ads);
        ads->Initialize(key, RewardedVideo | Interstitial);
        ads->SetRewardedVideoListener(recorder);
        h.StepSeconds(2.0f);
        EXPECT_FALSE(ads->Initialized());
        EXPECT_FALSE(ads->IsRewardedVideoLoaded());
        EXPECT_TRUE(recorder->calls.empty());
        ASSERT_EQ(h.Log().Lines().size(), 1u);
        // An empty string is found at position 0 of any text, so the check for a leaked key would
        // fail for the empty key whatever was logged.
        if (!key.empty()) {
            EXPECT_EQ(h.Log().Lines()[0].find(key), std::string::npos);
        }
    }
}

TEST(LocalAdvertisingTest, AListenerThatIsGoneHearsNothing) {
    Fixture f;
    // This drops the test's own reference to the recorder. Loading, showing and finishing must
    // then run to the end without it.
    f.recorder.reset();
    f.h.StepSeconds(0.6f);
    EXPECT_TRUE(f.ads->IsRewardedVideoLoaded());
    EXPECT_TRUE(f.ads->ShowRewardedVideo());
    f.h.StepSeconds(1.1f);
    EXPECT_FALSE(f.ads->VideoPlaying());
}

TEST(LocalAdvertisingTest, AnInterstitialRequestShowsNothingEvenWithOneLoaded) {
    Fixture f(Interstitial | RewardedVideo);
    f.h.StepSeconds(0.6f);
    EXPECT_EQ(f.recorder->Take(), (Calls{"interstitial loaded", "loaded"}));
    EXPECT_FALSE(f.ads->ShowInterstitial());
    // Two seconds leave room for a late callback, and none comes: the refused request neither
    // shows nor reloads anything.
    f.h.StepSeconds(2);
    EXPECT_EQ(f.recorder->Take(), Calls{});
}

TEST(LocalAdvertisingTest, TheConsentCountsAsRefusedUntilItIsGiven) {
    // Consent needs neither a running engine nor an initialized service, so none is set up here.
    LocalAdvertising ads;
    EXPECT_FALSE(ads.UserConsent());
    ads.SetUserConsent(true);
    EXPECT_TRUE(ads.UserConsent());
    ads.SetUserConsent(false);
    EXPECT_FALSE(ads.UserConsent());
}

}  // namespace
}  // namespace engine
