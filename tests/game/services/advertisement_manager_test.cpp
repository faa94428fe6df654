/*
 * Drives the advertisement manager against a fake ad network, and once against the local
 * placeholder network, to pin down when the network starts, what is logged and which callback
 * grants the reward. On its second frame the manager sets up its controller, which starts the
 * network and listens to it. Callbacks sent by the network wait for the next frame, then write
 * their log line and, for a closed video, raise adWatched to the subscribers. Tests therefore
 * install the network before creating a manager, and step twice before touching the controller.
 */
#include "game/services/advertisement_manager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/services/fake_advertising.hpp"
#include "engine/services/local_advertising.hpp"
#include "engine/services/services_settings.hpp"
#include "engine/testing/harness.hpp"

namespace game {
namespace {

// The shipped assets directory is passed in, so the manager runs with the project's own service
// settings and the start test can compare app keys.
engine::testing::Harness::Options WithSettings() {
    engine::testing::Harness::Options o;
    o.assetsDirectory = PLATFORMER_ASSETS_DIR;
    return o;
}

// Counts how often the ad layer's watched event reached it.
class Watcher : public engine::ScriptComponent {
  public:
    // Subscribed as an object and method pair, which is also what Remove() needs to find the same
    // subscription again.
    void AdWasWatched() { ++watched; }
    int watched = 0;
};

class AdvertisementManagerTest : public ::testing::Test {
  protected:
    // Runs before each test body, so no manager can be created ahead of the fake network.
    void SetUp() override { engine::Advertising::Install(ads); }

    AdvertisementManager* Create() { return h.Create("Ads")->AddComponent<AdvertisementManager>(); }
    // A manager whose start-up sequence has run.
    AdvertisementManager* Started() {
        AdvertisementManager* manager = Create();
        h.Step(2);
        // An EXPECT, because the fatal ASSERT forms only work in functions that return void. After
        // a failure the manager is still returned, with its controller null.
        EXPECT_NE(manager->iOSAdController, nullptr);
        return manager;
    }

    engine::testing::Harness h{WithSettings()};
    std::shared_ptr<engine::FakeAdvertising> ads = std::make_shared<engine::FakeAdvertising>();
};

TEST_F(AdvertisementManagerTest, StartsTheNetworkTwoFrameEndsAfterItsStartAndStaysAcrossScenes) {
    AdvertisementManager* manager = Create();
    EXPECT_EQ(AdvertisementManager::Instance.Get(), manager);
    h.Step();
    // After one frame the manager exists but has no controller and has not called the network; a
    // subscriber that comes this early has nothing to subscribe to.
    EXPECT_EQ(manager->iOSAdController, nullptr);
    EXPECT_TRUE(ads->Initializations().empty());
    h.Step();
    // Fatal, because the checks below index the first initialization and would read past an empty
    // list.
    ASSERT_NE(manager->iOSAdController, nullptr);
    ASSERT_EQ(ads->Initializations().size(), 1u);
    const std::string key = engine::ServicesSettings::Load().advertisingKey;
    EXPECT_TRUE(engine::Advertising::IsWellFormedAppKey(key));
    EXPECT_EQ(ads->Initializations()[0].appKey, key);
    // Compared for equality, so requesting a further ad type would fail here as well as leaving
    // one out.
    EXPECT_EQ(ads->Initializations()[0].adTypes,
              engine::AdType::Interstitial | engine::AdType::RewardedVideo);
    EXPECT_TRUE(ads->HasInterstitialListener());
    EXPECT_TRUE(ads->HasRewardedVideoListener());

    // An empty scene replaces the old one; the manager and its instance must survive the change.
    h.LoadSceneFromString("Level", R"({"objects": []})");
    h.Step();
    EXPECT_EQ(AdvertisementManager::Instance.Get(), manager);
    // The app key must not turn up in any log line.
    for (const auto& line : h.Log().Lines()) EXPECT_EQ(line.find(key), std::string::npos) << line;
}

TEST_F(AdvertisementManagerTest, ALaterCopyDestroysItsObjectWhenItWakes) {
    AdvertisementManager* first = Started();
    engine::GameObject* second = h.Create("Ads (2)");
    second->AddComponent<AdvertisementManager>();
    // Checked before any frame has run, so the copy must have removed itself while the component
    // was being added.
    EXPECT_FALSE(second->IsAlive());
    // Three frames are more than the two a start needs, so a second initialization would have
    // shown up by now.
    h.Step(3);
    EXPECT_EQ(AdvertisementManager::Instance.Get(), first);
    EXPECT_EQ(ads->Initializations().size(), 1u);
}

TEST_F(AdvertisementManagerTest, EveryCallbackLogsItsLineAndOnlyTheCloseRaisesWatched) {
    struct Case {
        const char* line;
        std::function<void(engine::FakeAdvertising&)> send;
        bool raisesWatched;
    };
    using F = engine::FakeAdvertising;
    // The watched event hangs on the close alone: a finished video logs its reward but raises
    // nothing, and a close raises the event whether its flag is true or false. The two reward rows
    // also fix the number format, 5 without decimals and 0.5 with one.
    const Case cases[] = {
        {"Interstitial loaded", [](F& f) { f.SendInterstitialLoaded(true); }, false},
        {"Interstitial failed to load", [](F& f) { f.SendInterstitialFailedToLoad(); }, false},
        {"Interstitial shown", [](F& f) { f.SendInterstitialShown(); }, false},
        {"Interstitial closed", [](F& f) { f.SendInterstitialClosed(); }, false},
        {"Interstitial clicked", [](F& f) { f.SendInterstitialClicked(); }, false},
        {"Interstitial expired", [](F& f) { f.SendInterstitialExpired(); }, false},
        {"Video loaded", [](F& f) { f.SendRewardedVideoLoaded(false); }, false},
        {"Video failed", [](F& f) { f.SendRewardedVideoFailedToLoad(); }, false},
        {"Video shown", [](F& f) { f.SendRewardedVideoShown(); }, false},
        {"Reward: 5 coins", [](F& f) { f.SendRewardedVideoFinished(5, "coins"); }, false},
        {"Reward: 0.5 lives", [](F& f) { f.SendRewardedVideoFinished(0.5, "lives"); }, false},
        {"Video closed", [](F& f) { f.SendRewardedVideoClosed(true); }, true},
        {"Video closed", [](F& f) { f.SendRewardedVideoClosed(false); }, true},
        {"Video expired", [](F& f) { f.SendRewardedVideoExpired(); }, false},
    };
    AdvertisementManager* manager = Started();
    auto* watcher = h.Create("HUD")->AddComponent<Watcher>();
    manager->iOSAdController->adWatched.Add(watcher, &Watcher::AdWasWatched);
    int declined = 0;
    // No callback in the table may raise the declined event; the count is checked once after all
    // rows.
    manager->iOSAdController->adDeclined.Add([&] { ++declined; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The log and the counter are reset for each row, so the exact comparisons below see one
        // callback's effect.
        h.Log().Clear();
        watcher->watched = 0;
        c.send(*ads);
        EXPECT_TRUE(h.Log().Lines().empty());  // at the start of the next frame
        h.Step();
        EXPECT_EQ(h.Log().Lines(), std::vector<std::string>{c.line});
        EXPECT_EQ(watcher->watched, c.raisesWatched ? 1 : 0);
    }
    EXPECT_EQ(declined, 0);
}

TEST_F(AdvertisementManagerTest,
       AVideoIsShownOnlyWhenLoadedAndEachCloseReachesEverySubscriberOnce) {
    AdvertisementManager::ShowVideoAd();  // no manager yet
    EXPECT_TRUE(h.Log().Contains("ShowVideoAd: the ad network has not been started"));
    AdvertisementManager* manager = Create();
    AdvertisementManager::ShowVideoAd();  // not started yet
    // The count includes the first line from above: a missing manager and a manager without a
    // controller give the same message.
    EXPECT_EQ(h.Log().Count("ShowVideoAd: the ad network has not been started"), 2);
    h.Step(2);

    h.Log().Clear();
    // Started but with nothing loaded, both requests end quietly: nothing is shown and nothing is
    // logged.
    AdvertisementManager::ShowVideoAd();
    AdvertisementManager::ShowInterstitialAd();
    h.Step();
    EXPECT_EQ(ads->ShowCount(), 0);
    EXPECT_TRUE(h.Log().Lines().empty());

    auto* hud = h.Create("HUD")->AddComponent<Watcher>();
    auto* other = h.Create("Other")->AddComponent<Watcher>();
    VyxInit& controller = *manager->iOSAdController;
    controller.adWatched.Add(hud, &Watcher::AdWasWatched);
    controller.adWatched.Add(other, &Watcher::AdWasWatched);
    ads->SetRewardedVideoLoaded(true);
    AdvertisementManager::ShowVideoAd();
    EXPECT_EQ(ads->ShowCount(), 1);
    // Closing early leaves out the reward line but still closes the video, so both subscribers are
    // told.
    ads->SendVideoPlayed(/*watchedToEnd=*/false);  // closed before its end
    h.Step();
    EXPECT_EQ(h.Log().Lines(), (std::vector<std::string>{"Video shown", "Video closed"}));
    EXPECT_EQ(hud->watched, 1);
    EXPECT_EQ(other->watched, 1);

    // Only this subscriber is removed. After the second video its count stays at 1 while the
    // other's goes to 2.
    controller.adWatched.Remove(hud, &Watcher::AdWasWatched);
    AdvertisementManager::ShowVideoAd();
    ads->SendVideoPlayed(/*watchedToEnd=*/true);
    h.Step();
    EXPECT_EQ(hud->watched, 1);
    EXPECT_EQ(other->watched, 2);
}

TEST(AdvertisementOnThisMachineTest, ThePlaceholderVideoPlaysClosesAndGrantsTheContinue) {
    engine::testing::Harness h(WithSettings());
    engine::LocalAdvertising::Options options;
    // The waits below run a tenth of a second past these times: 0.6 for a load of 0.5, and 1.1 for
    // a video of 1.0.
    options.loadSeconds = 0.5f;
    options.videoSeconds = 1.0f;
    auto ads = std::make_shared<engine::LocalAdvertising>(options);
    engine::Advertising::Install(ads);

    auto* manager = h.Create("Ads")->AddComponent<AdvertisementManager>();
    auto* hud = h.Create("HUD")->AddComponent<Watcher>();
    h.Step(2);
    // The controller exists only after the two frames above, so the subscription cannot be made
    // earlier.
    manager->iOSAdController->adWatched.Add(hud, &Watcher::AdWasWatched);
    h.StepSeconds(0.6f);
    EXPECT_TRUE(h.Log().Contains("Video loaded"));
    EXPECT_TRUE(h.Log().Contains("Interstitial loaded"));

    h.Log().Clear();
    AdvertisementManager::ShowVideoAd();
    h.StepSeconds(1.1f);
    auto lines = h.Log().Lines();
    lines.erase(lines.begin());  // the placeholder's own line
    EXPECT_EQ(lines, (std::vector<std::string>{"Video shown", "Reward: 5 coins", "Video closed"}));
    EXPECT_EQ(hud->watched, 1);
    // Showing the video uses it up; the next one loads by itself and is ready after another 0.6
    // seconds.
    EXPECT_FALSE(ads->IsRewardedVideoLoaded());
    h.StepSeconds(0.6f);
    EXPECT_TRUE(ads->IsRewardedVideoLoaded());
}

TEST_F(AdvertisementManagerTest, InterstitialRequestsGoToTheNetworkOnceStartedAndLogNothing) {
    AdvertisementManager::ShowInterstitialAd();  // no manager: nothing
    Started();
    AdvertisementManager::ShowInterstitialAd();
    h.Step();
    // Nothing was loaded here, yet the request is counted: the loaded check that holds back a
    // video does not hold back an interstitial request.
    EXPECT_EQ(ads->InterstitialRequests(), 1);
    EXPECT_TRUE(h.Log().Lines().empty());
}

// The network starts with the player's answer on the consent screen; no answer is a refusal.
TEST_F(AdvertisementManagerTest, WithoutAnAnswerTheNetworkStartsWithoutConsent) {
    Started();
    // Comparing the complete list also proves that the answer is passed on exactly once.
    EXPECT_EQ(ads->Consents(), std::vector<bool>{false});
}

TEST_F(AdvertisementManagerTest, AGivenConsentReachesTheNetworkBeforeItStarts) {
    // Stored before the manager is created, because the answer is read during its start; 1 means
    // the player agreed.
    h.Prefs().SetInt("result_gdpr_sdk", 1);
    Started();
    EXPECT_EQ(ads->Consents(), std::vector<bool>{true});
    EXPECT_EQ(ads->Initializations().size(), 1u);
}

}  // namespace
}  // namespace game
