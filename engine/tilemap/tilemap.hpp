#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/tilemap/tile_map_data.hpp"

namespace engine {

class GameObject;
class TilemapCollider2D;

// The tile map of a level (on the object tagged "Map"), read from a Tiled map file (see
// docs/tilemap-format.md) when it wakes, or later by LoadFromResource / LoadFromText.
//
// Placement: map-local space is the object's local space (its transform moves, scales and
// turns the map); the lower-left corner of cell (0, 0) is the local origin and a local position's
// cell is floor(local / cell size). The grid bounds are the map's cells, 0 .. size - 1
// inclusive; an empty (or unreadable) map has none.
//
// Tile data: a word per cell from the tile layers whose colliders are on the layer "Map" (the
// upper layer wins); kEmptyTile (all bits set) for an empty cell and for any cell outside the map.
//
// Collision: the solid cells of each collision layer become merged rectangles on a child object
// "Collision (<layer>)" on that physics layer (normally "Map"; one-way platforms are a tile layer
// whose "physicsLayer" is a layer of the controllers' one-way mask), matching the cells exactly.
//
// Drawing belongs to the TilemapRenderer on the same object, with the material named here.
class Tilemap final : public Component {
    ENGINE_CLASS(Tilemap)
  public:
    Tilemap() = default;

    // Reads a map file by resource path ("Maps/Level1.tmj"); a failure logs and empties the map.
    bool LoadFromResource(std::string_view path);
    bool LoadFromText(std::string_view text, std::string_view source = "text");
    void Clear();

    const GridBounds& GetGridBounds() const { return bounds_; }
    CellCoord GridSize() const { return {data_.width, data_.height}; }
    Vector2 CellSize() const { return cellSize_; }
    void SetCellSize(Vector2 size);
    // The map object's world position.
    Vector3 Origin() const;

    Vector3 WorldToLocal(Vector3 world) const;
    Vector3 LocalToWorld(Vector3 local) const;
    CellCoord LocalToCell(Vector3 local) const;
    CellCoord WorldToCell(Vector3 world) const { return LocalToCell(WorldToLocal(world)); }
    // The lower-left corner of a cell, and its centre.
    Vector3 CellToLocal(CellCoord cell) const;
    Vector3 CellToWorld(CellCoord cell) const { return LocalToWorld(CellToLocal(cell)); }
    Vector3 CellCenterWorld(CellCoord cell) const;
    bool ContainsLocal(Vector3 local) const { return bounds_.Contains(LocalToCell(local)); }
    bool ContainsWorld(Vector3 world) const { return bounds_.Contains(WorldToCell(world)); }

    std::uint32_t GetTileData(CellCoord cell) const;
    std::uint32_t GetTileDataAtLocal(Vector3 local) const {
        return GetTileData(LocalToCell(local));
    }
    bool HasTile(CellCoord cell) const { return GetTileData(cell) != kEmptyTile; }
    int SolidTileCount() const;

    const std::string& MapFile() const { return mapFile_; }
    const std::string& MaterialName() const { return material_; }
    void SetMaterialName(std::string name) { material_ = std::move(name); }
    const TileMapData& Data() const { return data_; }
    // Rises whenever the map's contents change (a load, Clear).
    std::uint64_t Version() const { return version_; }

    // The colliders built for the solid cells, one per physics layer ("Map" first when present).
    std::vector<TilemapCollider2D*> Colliders() const;
    int ColliderShapeCount() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    void Adopt(TileMapData data);
    void BuildColliders();
    void DropColliders();

    std::string mapFile_;
    std::string material_;
    Vector2 cellSize_{1, 1};
    std::uint64_t version_ = 1;

    TileMapData data_;
    GridBounds bounds_;
    std::vector<std::uint32_t> tiles_;  // the "Map" layer's words, row-major, row 0 at the bottom
    std::vector<Handle<GameObject>> collisionObjects_;
};

}  // namespace engine
