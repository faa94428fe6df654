#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/advertising.hpp"

namespace engine {

// A test double of the ad network whose answers each test controls.
//
// IsRewardedVideoLoaded answers what the test set; a show is counted and succeeds exactly when
// it answers true, and changes nothing else. Listener calls happen only when the test sends
// them: each Send... queues one for the start of the next frame, in the order sent.
class FakeAdvertising : public Advertising {
  public:
    struct Initialization {
        std::string appKey;
        unsigned adTypes = 0;
    };

    void SetRewardedVideoLoaded(bool loaded) { rewardedLoaded_ = loaded; }
    int ShowCount() const { return shows_; }
    const std::vector<Initialization>& Initializations() const { return initializations_; }
    bool HasInterstitialListener() const { return !interstitialListener_.expired(); }
    bool HasRewardedVideoListener() const { return !rewardedListener_.expired(); }

    void SendInterstitialLoaded(bool isPrecache);
    void SendInterstitialFailedToLoad();
    void SendInterstitialShown();
    void SendInterstitialClosed();
    void SendInterstitialClicked();
    void SendInterstitialExpired();
    void SendRewardedVideoLoaded(bool isPrecache);
    void SendRewardedVideoFailedToLoad();
    void SendRewardedVideoShown();
    void SendRewardedVideoFinished(double amount, std::string currency);
    void SendRewardedVideoClosed(bool finished);
    void SendRewardedVideoExpired();
    // What a shown video sends: shown, finished (only when watched to the end), closed.
    void SendVideoPlayed(bool watchedToEnd, double amount = 5, std::string currency = "coins");

    void Initialize(const std::string& appKey, unsigned adTypes) override {
        initializations_.push_back({appKey, adTypes});
    }
    void SetInterstitialListener(std::weak_ptr<InterstitialListener> listener) override {
        interstitialListener_ = std::move(listener);
    }
    void SetRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener) override {
        rewardedListener_ = std::move(listener);
    }
    bool IsRewardedVideoLoaded() const override { return rewardedLoaded_; }
    bool ShowRewardedVideo() override {
        ++shows_;
        return rewardedLoaded_;
    }
    bool ShowInterstitial() override {
        ++interstitialRequests_;
        return false;
    }
    int InterstitialRequests() const { return interstitialRequests_; }
    void SetUserConsent(bool consent) override { consents_.push_back(consent); }
    // Every consent given, in order.
    const std::vector<bool>& Consents() const { return consents_; }
    void Update() override;

  private:
    void ToInterstitial(std::function<void(InterstitialListener&)> call);
    void ToRewarded(std::function<void(RewardedVideoListener&)> call);

    std::vector<std::function<void()>> queued_;
    std::vector<Initialization> initializations_;
    std::weak_ptr<InterstitialListener> interstitialListener_;
    std::weak_ptr<RewardedVideoListener> rewardedListener_;
    bool rewardedLoaded_ = false;
    int shows_ = 0;
    int interstitialRequests_ = 0;
    std::vector<bool> consents_;
};

}  // namespace engine
