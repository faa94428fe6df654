// Feeds arbitrary text to the clip and animator controller readers.
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/clip_json.hpp"
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    const std::string_view text = fuzz::Text(data, size);
    (void)engine::ClipJson::ReadClipFile(text, "fuzz.clip");
    // Clips named by path are the same text read as a clip file.
    auto loader = [text](std::string_view) -> std::shared_ptr<const engine::AnimationClip> {
        return engine::ClipJson::ReadClipFile(text, "fuzz.clip");
    };
    (void)engine::ClipJson::ReadControllerFile(text, "fuzz.controller", loader);
    return 0;
}
