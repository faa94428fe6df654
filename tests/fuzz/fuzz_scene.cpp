// Feeds arbitrary text to the scene reader, then runs a frame of what it built.
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    h.LoadSceneFromString("Fuzz", std::string(fuzz::Text(data, size)));
    h.Step(1);
    return 0;
}
