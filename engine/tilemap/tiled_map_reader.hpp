#pragma once

#include <string_view>

#include "engine/tilemap/tile_map_data.hpp"

namespace engine {

// Reads maps saved by the Tiled editor in its JSON format (.tmj): orthogonal, fixed size, tile
// layers (also inside groups) stored as CSV arrays or uncompressed base64, and the layer
// properties "collision" (bool) and "physicsLayer" (string, a layer name). Object and image
// layers are passed over. See docs/tilemap-format.md.
//
// Rows are turned so that row 0 is the bottom one (the file's last row). Cells hold the file's
// global tile ids (with their flip bits); an empty cell (id 0) becomes kEmptyTile.
//
// Anything malformed, unsupported or beyond the limits logs one line naming `source` and gives
// an empty map; no allocation is sized by a number from the file before it has been checked.
class TiledMapReader {
  public:
    static constexpr int kMaxSide = 4096;
    static constexpr long long kMaxCells = 4LL * 1024 * 1024;  // per layer
    static constexpr long long kMaxTotalCells = 16LL * 1024 * 1024;
    static constexpr int kMaxLayers = 64;
    static constexpr int kMaxGroupDepth = 8;

    // True on success; on failure `out` is empty and one error line is logged.
    static bool Read(std::string_view text, std::string_view source, TileMapData& out);
};

}  // namespace engine
