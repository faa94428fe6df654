// Feeds arbitrary text to the services settings reader.
#include <cstdlib>

#include "engine/services/services_settings.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto settings = engine::ServicesSettings::Parse(fuzz::Text(data, size), "fuzz.json");
    if (!settings.advertisingKey.empty() && settings.advertisingKey.size() != 48) std::abort();
    return 0;
}
