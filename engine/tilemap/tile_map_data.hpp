#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The tile data of a cell without a tile (and of every cell outside the map).
inline constexpr std::uint32_t kEmptyTile = 0xFFFFFFFFu;

// A cell of the grid: column x (to the right) and row y (upwards).
struct CellCoord {
    int x = 0;
    int y = 0;
    bool operator==(const CellCoord&) const = default;
};

// The cells in use, inclusive: width = xMax - xMin + 1. An empty map has xMax = xMin - 1.
struct GridBounds {
    int xMin = 0;
    int yMin = 0;
    int xMax = -1;
    int yMax = -1;

    int Width() const { return xMax - xMin + 1; }
    int Height() const { return yMax - yMin + 1; }
    bool Contains(CellCoord c) const {
        return c.x >= xMin && c.x <= xMax && c.y >= yMin && c.y <= yMax;
    }
    bool operator==(const GridBounds&) const = default;
};

// One tile layer as read: a word per cell, row 0 at the bottom, kEmptyTile where it has no tile.
struct TileLayerData {
    std::string name;
    bool collision = true;             // layer property "collision"
    std::string physicsLayer = "Map";  // layer property "physicsLayer"
    std::vector<std::uint32_t> cells;
};

struct TilesetData {
    std::uint32_t firstGid = 1;
    std::string name;
    std::string source;  // an external tileset file, when the map refers to one
    std::string image;   // a sprite asset path ("Tiles/Forest.png")
    // How the image is cut into tiles, in pixels; 0 tile size: the map's, 0 columns: as many
    // as fit the image.
    int tileWidth = 0;
    int tileHeight = 0;
    int columns = 0;
    int margin = 0;
    int spacing = 0;
};

// Tiled's flip bits in a cell word; the rest is the global tile id.
inline constexpr std::uint32_t kTileFlipX = 0x80000000u;
inline constexpr std::uint32_t kTileFlipY = 0x40000000u;
inline constexpr std::uint32_t kTileFlipDiagonal = 0x20000000u;
inline constexpr std::uint32_t kTileIdMask = 0x0FFFFFFFu;

// A map as read from a file.
struct TileMapData {
    int width = 0;  // cells
    int height = 0;
    int tileWidth = 0;  // pixels, for drawing
    int tileHeight = 0;
    std::vector<TileLayerData> layers;
    std::vector<TilesetData> tilesets;

    bool Empty() const { return width <= 0 || height <= 0; }
};

}  // namespace engine
