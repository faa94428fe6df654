/*
 * Defers listener calls to a later Update. Each Send... method binds its arguments into a call,
 * and one of two helpers, one per listener kind, appends it to a single queue. Both kinds share
 * that queue, so interstitial and rewarded calls keep their relative order. Update runs what was
 * queued before it began.
 */
#include "engine/services/fake_advertising.hpp"

namespace engine {

void FakeAdvertising::Update() {
    // Calls sent by a listener wait for the next frame.
    std::vector<std::function<void()>> due;
    // Emptying the queue before the first call matters: a listener that sends from inside its call
    // would otherwise grow the vector being looped over and invalidate its iterators.
    due.swap(queued_);
    for (auto& call : due) call();
}

void FakeAdvertising::ToInterstitial(std::function<void(InterstitialListener&)> call) {
    queued_.push_back([this, call = std::move(call)] {
        // The listener is looked up when the call runs, not when it is sent, so one installed in
        // between receives it, and an expired one means the call is dropped.
        if (auto l = interstitialListener_.lock()) call(*l);
    });
}

void FakeAdvertising::ToRewarded(std::function<void(RewardedVideoListener&)> call) {
    queued_.push_back([this, call = std::move(call)] {
        if (auto l = rewardedListener_.lock()) call(*l);
    });
}

void FakeAdvertising::SendInterstitialLoaded(bool isPrecache) {
    ToInterstitial([isPrecache](InterstitialListener& l) { l.OnInterstitialLoaded(isPrecache); });
}
void FakeAdvertising::SendInterstitialFailedToLoad() {
    ToInterstitial([](InterstitialListener& l) { l.OnInterstitialFailedToLoad(); });
}
void FakeAdvertising::SendInterstitialShown() {
    ToInterstitial([](InterstitialListener& l) { l.OnInterstitialShown(); });
}
void FakeAdvertising::SendInterstitialClosed() {
    ToInterstitial([](InterstitialListener& l) { l.OnInterstitialClosed(); });
}
void FakeAdvertising::SendInterstitialClicked() {
    ToInterstitial([](InterstitialListener& l) { l.OnInterstitialClicked(); });
}
void FakeAdvertising::SendInterstitialExpired() {
    ToInterstitial([](InterstitialListener& l) { l.OnInterstitialExpired(); });
}

void FakeAdvertising::SendRewardedVideoLoaded(bool isPrecache) {
    ToRewarded([isPrecache](RewardedVideoListener& l) { l.OnRewardedVideoLoaded(isPrecache); });
}
void FakeAdvertising::SendRewardedVideoFailedToLoad() {
    ToRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoFailedToLoad(); });
}
void FakeAdvertising::SendRewardedVideoShown() {
    ToRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoShown(); });
}
void FakeAdvertising::SendRewardedVideoFinished(double amount, std::string currency) {
    ToRewarded([amount, currency = std::move(currency)](RewardedVideoListener& l) {
        l.OnRewardedVideoFinished(amount, currency);
    });
}
void FakeAdvertising::SendRewardedVideoClosed(bool finished) {
    ToRewarded([finished](RewardedVideoListener& l) { l.OnRewardedVideoClosed(finished); });
}
void FakeAdvertising::SendRewardedVideoExpired() {
    ToRewarded([](RewardedVideoListener& l) { l.OnRewardedVideoExpired(); });
}

void FakeAdvertising::SendVideoPlayed(bool watchedToEnd, double amount, std::string currency) {
    SendRewardedVideoShown();
    // With watchedToEnd false the queue gets shown, then closed(false), and the amount and
    // currency go unused.
    if (watchedToEnd) SendRewardedVideoFinished(amount, std::move(currency));
    SendRewardedVideoClosed(watchedToEnd);
}

}  // namespace engine
