#pragma once

#include <memory>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "game/services/vyx_init.hpp"

namespace game {

// The ad layer of the whole run. The first manager sets Instance when it wakes (a later copy
// destroys its own object); two frame ends after its start it keeps its object across scene
// changes and creates and initialises iOSAdController, which starts the ad network.
class AdvertisementManager : public engine::ScriptComponent {
    ENGINE_CLASS(AdvertisementManager)
  public:
    static inline engine::Handle<AdvertisementManager> Instance;

    // Null until the start-up sequence has made it.
    std::shared_ptr<VyxInit> iOSAdController;

    void Awake() override;
    void Start() override;

    // Shows a rewarded video when the network has one loaded; its close raises
    // iOSAdController->adWatched. Without a started manager it logs and does nothing.
    static void ShowVideoAd();
    // Asks the ad network for an interstitial, which shows none; without a started manager
    // nothing happens.
    static void ShowInterstitialAd();

  private:
    engine::Sequence StartUp();
};

}  // namespace game
