/*
 * Ties one ad network to the running engine. The module owns it, CurrentShared fills an empty slot
 * with a LocalAdvertising, and the frame's callback phase drives Update; installing null empties
 * the slot, so the next lookup makes a fresh default.
 */
#include "engine/services/advertising.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/services/local_advertising.hpp"

namespace engine {
namespace {

constexpr std::size_t kAppKeyLength = 48;

// Holds the engine's ad network and gives it the start of every frame.
class AdvertisingModule : public EngineModule {
  public:
    static AdvertisingModule& Get() {
        return Engine::Current().GetOrAddModule<AdvertisingModule>();
    }

    // Reads the slot directly, so a frame alone creates no network.
    void ServiceCallbacks() override {
        // A copy: a listener may install another network.
        if (auto a = advertising) a->Update();
    }

    std::shared_ptr<Advertising> advertising;
};

}  // namespace

std::shared_ptr<Advertising> Advertising::CurrentShared() {
    auto& m = AdvertisingModule::Get();
    if (!m.advertising) m.advertising = std::make_shared<LocalAdvertising>();
    return m.advertising;
}

// The reference lasts only while the network is held; keep CurrentShared's pointer across an
// Install.
Advertising& Advertising::Current() {
    return *CurrentShared();
}

void Advertising::Install(std::shared_ptr<Advertising> advertising) {
    AdvertisingModule::Get().advertising = std::move(advertising);
}

bool Advertising::IsWellFormedAppKey(const std::string& key) {
    return key.size() == kAppKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace engine
