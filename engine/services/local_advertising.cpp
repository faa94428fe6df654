/*
 * Imitates an ad network with flags and times read from the engine's real-time clock. Initialize
 * sets the first load times, and nothing moves on by itself afterwards: Update has to be called
 * again and again to run due loads, end a video and call the listeners. ShowRewardedVideo,
 * CloseVideo and the availability setters change state that a later Update acts on. Listeners are
 * held weakly, so one that no longer exists is skipped.
 */
#include "engine/services/local_advertising.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"

namespace engine {

LocalAdvertising::LocalAdvertising() : LocalAdvertising(Options{}) {}

LocalAdvertising::LocalAdvertising(Options options) : options_(std::move(options)) {
    // Read from options_, as the parameter has just been moved from.
    rewarded_.available = options_.rewardedAvailable;
    interstitial_.available = options_.interstitialAvailable;
}

double LocalAdvertising::Now() {
    return Engine::Current().GetClock().realTime;
}

void LocalAdvertising::Initialize(const std::string& appKey, unsigned adTypes) {
    if (initialized_) return;
    // A refused key leaves initialized_ false, so a later call with a well-formed key still takes
    // effect.
    if (!IsWellFormedAppKey(appKey)) {
        Log::Error(
            "Advertising: the application key is not 48 lowercase hexadecimal characters; no ads "
            "will load");
        return;
    }
    initialized_ = true;
    const double loadAt = Now() + options_.loadSeconds;
    if ((adTypes & RewardedVideo) != 0) {
        rewarded_.asked = true;
        rewarded_.loadAt = loadAt;
    }
    if ((adTypes & Interstitial) != 0) {
        interstitial_.asked = true;
        interstitial_.loadAt = loadAt;
    }
}

void LocalAdvertising::SetInterstitialListener(std::weak_ptr<InterstitialListener> listener) {
    interstitialListener_ = std::move(listener);
}

void LocalAdvertising::SetRewardedVideoListener(std::weak_ptr<RewardedVideoListener> listener) {
    rewardedListener_ = std::move(listener);
}

bool LocalAdvertising::ShowRewardedVideo() {
    if (!rewarded_.loaded || playing_) return false;
    rewarded_.loaded = false;
    playing_ = true;
    // The listener hears of the start from the next Update, not from inside this call.
    shownDue_ = true;
    closeRequested_ = false;
    videoEndsAt_ = Now() + options_.videoSeconds;
    Log::Info("Advertising: a placeholder rewarded video plays for " +
              ToText(static_cast<double>(options_.videoSeconds)) + " s");
    return true;
}

void LocalAdvertising::CloseVideo() {
    if (playing_) closeRequested_ = true;
}

void LocalAdvertising::SetRewardedAvailable(bool available) {
    SetAvailable(rewarded_, available);
}

void LocalAdvertising::SetInterstitialAvailable(bool available) {
    SetAvailable(interstitial_, available);
}

void LocalAdvertising::SetAvailable(Kind& kind, bool available) {
    if (kind.available == available) return;
    kind.available = available;
    // Before initialising, or for a kind not asked for, the flag is stored but no load is
    // scheduled.
    if (!initialized_ || !kind.asked) return;
    if (!available && kind.loaded) {
        kind.loaded = false;
        // The withdrawal waits for Update. If the ad becomes available again before then, that
        // Update reports expired first and loaded second.
        kind.expired = true;
        kind.loadAt = Now() + options_.retrySeconds;
    } else if (available && !kind.loaded) {
        kind.loadAt = Now();  // try again at the next update
    }
}

template <class Loaded, class Failed, class Expired>
void LocalAdvertising::UpdateKind(Kind& kind, double now, Loaded loaded, Failed failed,
                                  Expired expired) {
    if (kind.expired) {
        kind.expired = false;
        expired();
    }
    // With loadSeconds 1 and a start at time 10, loadAt is 11: an update at 10.9 returns here and
    // one at 11.0 makes the attempt. The negative value has to be tested too, or a kind with no
    // load due would pass the time test.
    if (kind.loaded || kind.loadAt < 0 || now < kind.loadAt) return;
    if (kind.available) {
        // State changes before the callback, so a listener that shows the ad from inside it finds
        // it loaded.
        kind.loaded = true;
        kind.loadAt = -1;
        loaded();
    } else {
        kind.loadAt = now + options_.retrySeconds;
        failed();
    }
}

void LocalAdvertising::Update() {
    if (!initialized_) return;
    const double now = Now();
    // Listeners may call back into the network; each step reads the state afresh.
    UpdateKind(
        interstitial_, now,
        [this] {
            if (auto l = interstitialListener_.lock()) l->OnInterstitialLoaded(false);
        },
        [this] {
            if (auto l = interstitialListener_.lock()) l->OnInterstitialFailedToLoad();
        },
        [this] {
            if (auto l = interstitialListener_.lock()) l->OnInterstitialExpired();
        });

    if (playing_) {
        if (shownDue_) {
            shownDue_ = false;
            if (auto l = rewardedListener_.lock()) l->OnRewardedVideoShown();
        }
        // A close request wins even when the end time has passed in the same frame, so no reward
        // is given then.
        const bool toTheEnd = !closeRequested_ && now >= videoEndsAt_;
        if (closeRequested_ || toTheEnd) {
            // Cleared before the listeners run, so they see the video as over.
            playing_ = false;
            closeRequested_ = false;
            rewarded_.loadAt = now + options_.loadSeconds;
            if (toTheEnd) {
                if (auto l = rewardedListener_.lock())
                    l->OnRewardedVideoFinished(options_.rewardAmount, options_.rewardCurrency);
            }
            if (auto l = rewardedListener_.lock()) l->OnRewardedVideoClosed(toTheEnd);
        }
    }

    // Runs after the playback step, so a video that has just closed reports its close before the
    // next ad reports loaded, even with a load time of zero.
    UpdateKind(
        rewarded_, now,
        [this] {
            if (auto l = rewardedListener_.lock()) l->OnRewardedVideoLoaded(false);
        },
        [this] {
            if (auto l = rewardedListener_.lock()) l->OnRewardedVideoFailedToLoad();
        },
        [this] {
            if (auto l = rewardedListener_.lock()) l->OnRewardedVideoExpired();
        });
}

}  // namespace engine
