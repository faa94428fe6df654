#pragma once

#include <memory>
#include <string>

// The advertising network's interface: initialise with the application key, two listeners
// (interstitials and rewarded videos), ask whether a rewarded video is loaded and show it.
//
// Every listener call arrives on the main thread at the start of a later frame (the engine's
// service-callback phase), never inside the call that made the request. A show that starts
// calls, in this order: shown; finished (amount, currency) when the video was watched to its
// end; closed (finished flag). The network holds its listeners weakly: a listener that is gone
// hears nothing more.
//
// The network of the running engine is Advertising::Current(); the app installs the one it
// wants, tests install a FakeAdvertising. The application key is an account setting; no
// implementation logs it.
namespace engine {

// The kinds of ads, as flags.
enum AdType : unsigned {
    Interstitial = 1u << 0,
    RewardedVideo = 1u << 1,
};

class InterstitialListener {
  public:
    virtual ~InterstitialListener() = default;
    virtual void OnInterstitialLoaded(bool isPrecache) = 0;
    virtual void OnInterstitialFailedToLoad() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialExpired() = 0;
};

class RewardedVideoListener {
  public:
    virtual ~RewardedVideoListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShown() = 0;
    // The reward the network grants for a video watched to its end.
    virtual void OnRewardedVideoFinished(double amount, const std::string& currency) = 0;
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    virtual void OnRewardedVideoExpired() = 0;
};

class Advertising {
  public:
    virtual ~Advertising() = default;

    // Starts the network for the kinds in `adTypes` (AdType flags); it then loads ads and
    // reports through the listeners.
    virtual void Initialize(const std::string& appKey, unsigned adTypes) = 0;
    virtual void SetInterstitialListener(std::weak_ptr<InterstitialListener> listener) = 0;
    virtual void SetRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener) = 0;
    virtual bool IsRewardedVideoLoaded() const = 0;
    // Shows a loaded rewarded video; false (and no listener call) when none is loaded.
    virtual bool ShowRewardedVideo() = 0;
    // A request for an interstitial at a break in play (pause, death or win screen). The game
    // shows no interstitials: a network answers at once that none was shown, and no listener
    // call follows.
    virtual bool ShowInterstitial() = 0;
    // The player's answer on the consent screen, given before Initialize: whether the network
    // may personalise its ads. Until it is given the network counts it as refused.
    virtual void SetUserConsent(bool consent) = 0;

    // Called at the start of every frame on the main thread.
    virtual void Update() {}

    // The network of the current engine. Without an installed one, a LocalAdvertising with
    // its defaults is made on first use.
    static Advertising& Current();
    static std::shared_ptr<Advertising> CurrentShared();
    // Installs the network of the current engine (null goes back to the default).
    static void Install(std::shared_ptr<Advertising> advertising);

    // 48 lowercase hexadecimal characters, the form of an application key.
    static bool IsWellFormedAppKey(const std::string& key);
};

}  // namespace engine
