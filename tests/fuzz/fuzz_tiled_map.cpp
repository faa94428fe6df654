// Feeds arbitrary text to the Tiled map reader; what it accepts must be a consistent map.
#include <cstdlib>

#include "engine/tilemap/tiled_map_reader.hpp"
#include "tests/fuzz/fuzz_common.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::TileMapData map;
    bool ok = engine::TiledMapReader::Read(fuzz::Text(data, size), "fuzz.tmj", map);
    if (!ok) {
        if (!map.Empty() || !map.layers.empty()) std::abort();
        return 0;
    }
    if (map.width <= 0 || map.height <= 0 || map.width > engine::TiledMapReader::kMaxSide ||
        map.height > engine::TiledMapReader::kMaxSide)
        std::abort();
    const auto cells = static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height);
    for (const auto& layer : map.layers) {
        if (layer.cells.size() != cells) std::abort();
    }
    return 0;
}
