// Feeds arbitrary text to the skeleton reader and poses what it accepts.
#include "engine/skeleton/skeleton.hpp"
#include "engine/skeleton/skeleton_json.hpp"
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    auto skeleton = engine::SkeletonJson::Read(fuzz::Text(data, size), "fuzz.json");
    if (skeleton == nullptr) return 0;
    engine::Skeleton pose(skeleton);
    pose.SetToSetupPose();
    pose.UpdateWorldTransform();
    return 0;
}
