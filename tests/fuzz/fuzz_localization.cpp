// Feeds arbitrary text to the localization reader; every look-up afterwards must answer.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/localization_manager.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    game::LocalizationManager::LoadLocalizedText(text);
    (void)game::LocalizationManager::GetLocalizedText("Village");
    (void)game::LocalizationManager::GetLocalizedText(text.substr(0, 16));
    return 0;
}
