// Feeds arbitrary text to the template reader and instantiates what it accepts, twice.
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    h.AddResource("Fuzz/Thing", std::string(fuzz::Text(data, size)));
    auto tpl = engine::Resources::LoadTemplate("Fuzz/Thing");
    if (tpl == nullptr) return 0;
    engine::GameObject* first =
        engine::Instantiate(*tpl, engine::Vector3{1, 2, 0}, engine::Quaternion::Identity());
    if (first != nullptr) engine::Instantiate(first, nullptr);
    h.Step(1);
    return 0;
}
