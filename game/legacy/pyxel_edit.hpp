#pragma once

#include <string>

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

// Records of the tile-map JSON export of the outside pixel-art editor; their field names are
// the export's keys. Nothing in the game reads an export: only the records exist.
namespace Tarnwick {

class TileRefs {
    ENGINE_CLASS(TileRefs)
  public:
    static constexpr bool kSerializable = true;
    int rot = 0;
    int tile = 0;
    bool flipX = false;
    int y = 0;
    int index = 0;
    int x = 0;
};

class LayerRefs {
    ENGINE_CLASS(LayerRefs)
  public:
    static constexpr bool kSerializable = true;
    std::string name;
    int number = 0;
    engine::Array<TileRefs> tiles;
};

class PyxelEditTilemap {
    ENGINE_CLASS(PyxelEditTilemap)
  public:
    static constexpr bool kSerializable = true;
    int tileswide = 0;
    int tileshigh = 0;
    int tilewidth = 0;
    int tileheight = 0;
    engine::Array<LayerRefs> layers;
};

// Names an export (the resource path of its JSON text), with the slicing and layering it would
// be imported with.
class PyxelEdit : public engine::ScriptComponent {
    ENGINE_CLASS(PyxelEdit)
  public:
    engine::Vector2 sliceOffset;
    engine::Vector2 slicePadding;
    int orderInLayer = -10;
    int layerDistance = 10;
    std::string tilemapJSON;
};

}  // namespace Tarnwick
