#pragma once

#include <memory>
#include <string>

#include "engine/core/event.hpp"
#include "engine/services/advertising.hpp"

namespace game {

// Starts the ad network and listens to it: every callback writes one log line, and the close
// of a rewarded video, watched to its end or not, raises adWatched. Made with std::make_shared
// (the network holds its listeners weakly) by the AdvertisementManager, which owns it.
class VyxInit : public engine::InterstitialListener,
                public engine::RewardedVideoListener,
                public std::enable_shared_from_this<VyxInit> {
  public:
    using AdWatched = engine::Event<>;
    using AdDeclined = engine::Event<>;

    // The ad network's application key, from the services settings when a VyxInit is made.
    // Never logged.
    static inline std::string key;
    // Written by the consent screen: 1 when the player allowed personalised ads.
    static constexpr const char* ConsentSdkKey = "result_gdpr_sdk";

    AdWatched adWatched;    // a rewarded video was closed
    AdDeclined adDeclined;  // nothing raises it

    VyxInit();

    // Initialises the network with `key` for interstitials and rewarded videos and registers
    // this object as both listeners.
    void Initialize();
    // Shows a rewarded video when the network has one loaded; otherwise nothing happens.
    void ShowRewardVideo();
    // Asks the network for an interstitial; it shows none.
    void ShowInterstitial();

    void OnInterstitialLoaded(bool isPrecache) override;
    void OnInterstitialFailedToLoad() override;
    void OnInterstitialShown() override;
    void OnInterstitialClosed() override;
    void OnInterstitialClicked() override;
    void OnInterstitialExpired() override;
    void OnRewardedVideoLoaded(bool isPrecache) override;
    void OnRewardedVideoFailedToLoad() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoFinished(double amount, const std::string& currency) override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoExpired() override;
};

}  // namespace game
