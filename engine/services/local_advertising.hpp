#pragma once

#include <memory>
#include <string>

#include "engine/services/advertising.hpp"

namespace engine {

// An ad network for this machine, without a network: after initialising it "loads" one ad of
// each asked kind after `loadSeconds` of real time, and a rewarded video "plays" as a
// placeholder for `videoSeconds` of real time, then reports finished and closed as a network
// would, and loads the next one. The player may close the placeholder early (CloseVideo): it
// then reports closed without finished.
//
// Whether the network has ads to give is a flag per kind: while it is off, loads fail (failed
// to load, tried again after `retrySeconds`), and switching it off withdraws a loaded ad
// (expired). A key that is not 48 lowercase hexadecimal characters is refused: one error line
// (without the key) and no ads.
class LocalAdvertising : public Advertising {
  public:
    struct Options {
        bool rewardedAvailable = true;
        bool interstitialAvailable = true;
        float loadSeconds = 1.0f;  // real seconds from initialising, or a close, to loaded
        float retrySeconds = 30.0f;
        float videoSeconds = 3.0f;  // how long the placeholder plays
        double rewardAmount = 5;
        std::string rewardCurrency = "coins";
    };

    LocalAdvertising();
    explicit LocalAdvertising(Options options);

    void Initialize(const std::string& appKey, unsigned adTypes) override;
    void SetInterstitialListener(std::weak_ptr<InterstitialListener> listener) override;
    void SetRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener) override;
    bool IsRewardedVideoLoaded() const override { return rewarded_.loaded; }
    bool ShowRewardedVideo() override;
    bool ShowInterstitial() override { return false; }
    void SetUserConsent(bool consent) override { consent_ = consent; }
    bool UserConsent() const { return consent_; }
    void Update() override;

    // The availability flags.
    void SetRewardedAvailable(bool available);
    void SetInterstitialAvailable(bool available);
    // Closes a playing placeholder before its end (reported at the start of the next frame).
    void CloseVideo();
    bool VideoPlaying() const { return playing_; }
    bool Initialized() const { return initialized_; }

  private:
    struct Kind {
        bool asked = false;
        bool available = true;
        bool loaded = false;
        bool expired = false;  // a loaded ad was withdrawn; reported at the next update
        double loadAt = -1;    // real time of the next load attempt; -1: none due
    };

    static double Now();
    void SetAvailable(Kind& kind, bool available);
    // Runs a due load attempt; the result goes to `loaded` or `failed`.
    template <class Loaded, class Failed, class Expired>
    void UpdateKind(Kind& kind, double now, Loaded loaded, Failed failed, Expired expired);

    Options options_;
    bool initialized_ = false;
    Kind rewarded_;
    Kind interstitial_;
    std::weak_ptr<InterstitialListener> interstitialListener_;
    std::weak_ptr<RewardedVideoListener> rewardedListener_;
    bool consent_ = false;
    bool playing_ = false;
    bool shownDue_ = false;
    bool closeRequested_ = false;
    double videoEndsAt_ = 0;
};

}  // namespace engine
