// Feeds arbitrary text to the input settings reader and looks up what it mapped.
#include "engine/input/input_mapping.hpp"
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    h.AddResource("Settings/Input", std::string(fuzz::Text(data, size)));
    engine::InputMapping m = engine::InputMapping::Load();
    (void)m.FindAxis("Horizontal");
    (void)m.FindButton("Jump");
    return 0;
}
