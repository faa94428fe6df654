/*
 * Keeps one ad controller for the run and routes the static show requests to it. Awake claims
 * Instance, and Start launches the sequence that creates the controller. Until that sequence has
 * passed its two frame ends the controller is null, so both show calls test for the manager and
 * then for its controller.
 */
#include "game/services/advertisement_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"

namespace game {

ENGINE_REGISTER(AdvertisementManager, "Assets.Scripts.AdvertisementManager",
                engine::kScriptComponentClassName);

void AdvertisementManager::Reflect(engine::ClassBuilder<AdvertisementManager>&) {}

void AdvertisementManager::Awake() {
    if (Instance) {
        // Returning before the assignment leaves Instance on the first manager, whose controller
        // the static calls use.
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
}

void AdvertisementManager::Start() {
    StartSequence("StartUp", StartUp());
}

engine::Sequence AdvertisementManager::StartUp() {
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    engine::DontDestroyOnLoad(GetGameObject());
    iOSAdController = std::make_shared<VyxInit>();
    iOSAdController->Initialize();
}

void AdvertisementManager::ShowInterstitialAd() {
    AdvertisementManager* manager = Instance.Get();
    if (manager != nullptr && manager->iOSAdController)
        manager->iOSAdController->ShowInterstitial();
}

void AdvertisementManager::ShowVideoAd() {
    AdvertisementManager* manager = Instance.Get();
    if (manager == nullptr || !manager->iOSAdController) {
        engine::Log::Error("ShowVideoAd: the ad network has not been started");
        return;
    }
    manager->iOSAdController->ShowRewardVideo();
}

}  // namespace game
