/*
 * Connects the game to the ad network: it passes on the player's consent, starts the network and
 * receives its callbacks. Initialize must run before adverts are requested, and it needs the key
 * that the constructor loads. The callbacks only log, except that closing a rewarded video also
 * raises adWatched, the one signal sent on to the game.
 */
#include "game/services/vyx_init.hpp"

#include "engine/core/log.hpp"
#include "engine/core/text_format.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/services/services_settings.hpp"

namespace game {

using engine::Log;

VyxInit::VyxInit() {
    // The key is static, so making another VyxInit reloads it for all of them.
    key = engine::ServicesSettings::Load().advertisingKey;
}

void VyxInit::Initialize() {
    engine::Advertising& ads = engine::Advertising::Current();
    // The consent screen's answer; a player who has not answered counts as refusing.
    ads.SetUserConsent(engine::Prefs::GetInt(ConsentSdkKey, 0) == 1);
    ads.Initialize(key, engine::AdType::Interstitial | engine::AdType::RewardedVideo);
    // weak_from_this gives an empty pointer unless a shared_ptr already owns this object, and the
    // network would then have no listener to call.
    ads.SetInterstitialListener(weak_from_this());
    ads.SetRewardedVideoListener(weak_from_this());
}

void VyxInit::ShowRewardVideo() {
    engine::Advertising& ads = engine::Advertising::Current();
    if (ads.IsRewardedVideoLoaded()) ads.ShowRewardedVideo();
}

void VyxInit::ShowInterstitial() {
    engine::Advertising::Current().ShowInterstitial();
}

void VyxInit::OnInterstitialLoaded(bool /*isPrecache*/) {
    Log::Info("Interstitial loaded");
}
void VyxInit::OnInterstitialFailedToLoad() {
    Log::Info("Interstitial failed to load");
}
void VyxInit::OnInterstitialShown() {
    Log::Info("Interstitial shown");
}
void VyxInit::OnInterstitialClosed() {
    Log::Info("Interstitial closed");
}
void VyxInit::OnInterstitialClicked() {
    Log::Info("Interstitial clicked");
}
void VyxInit::OnInterstitialExpired() {
    Log::Info("Interstitial expired");
}

void VyxInit::OnRewardedVideoLoaded(bool /*isPrecache*/) {
    Log::Info("Video loaded");
}
void VyxInit::OnRewardedVideoFailedToLoad() {
    Log::Info("Video failed");
}
void VyxInit::OnRewardedVideoShown() {
    Log::Info("Video shown");
}
// The amount and currency go no further than the log; listeners of adWatched receive neither.
void VyxInit::OnRewardedVideoFinished(double amount, const std::string& currency) {
    Log::Info("Reward: " + engine::ToText(amount) + " " + currency);
}
void VyxInit::OnRewardedVideoClosed(bool /*finished*/) {
    Log::Info("Video closed");
    adWatched.Raise();
}
void VyxInit::OnRewardedVideoExpired() {
    Log::Info("Video expired");
}

}  // namespace game
