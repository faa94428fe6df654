// Feeds arbitrary text to the data asset reader.
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    h.AddResource("Fuzz/Rules", std::string(fuzz::Text(data, size)));
    auto asset = engine::LoadDataAsset("Fuzz/Rules");
    // A second load of the same name must give the same object. Null means the text was rejected,
    // which is allowed.
    if (asset != nullptr && engine::LoadDataAsset("Fuzz/Rules") != asset) std::abort();
    return 0;
}
