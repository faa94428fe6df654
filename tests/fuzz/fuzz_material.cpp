// Feeds arbitrary text to the material library reader and the sorting layer settings reader.
#include "engine/render/material.hpp"
#include "engine/render/material_library.hpp"
#include "engine/render/sorting_layers.hpp"
#include "engine/testing/harness.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::testing::Harness h;
    std::string text(fuzz::Text(data, size));
    h.AddResource("Materials/Fuzz", text);
    // One input serves both readers, since each looks up its own resource name.
    h.AddResource("Settings/SortingLayers", text);
    engine::MaterialLibrary library;
    auto material = library.Find("Fuzz");
    // Find must give a material even when the text is unusable, and the second look-up must return
    // that same object, not a fresh one.
    if (material == nullptr || library.Find("Fuzz") != material) std::abort();
    engine::SortingLayers layers;
    layers.Load();
    (void)layers.Order("Default");
    (void)layers.Order("Foreground");
    return 0;
}
