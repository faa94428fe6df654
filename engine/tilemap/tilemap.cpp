/*
 * Keeps a loaded tile map on a game object, with a merged grid of solid tiles for lookups and
 * child objects that carry the colliders. Loads, failed loads and Clear all end in Adopt, which
 * replaces the data, raises the version, merges the solid layers into tiles_ and rebuilds the
 * children. A position becomes a cell in local space, by dividing by the cell size, and
 * GetTileData then reads that cell from the merged grid.
 */
#include "engine/tilemap/tilemap.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/transform.hpp"
#include "engine/physics/geometry_2d.hpp"
#include "engine/tilemap/tiled_map_reader.hpp"
#include "engine/tilemap/tilemap_collider_2d.hpp"

namespace engine {

ENGINE_REGISTER(Tilemap, "Engine.Tilemap", engine::kComponentClassName);

void Tilemap::Reflect(ClassBuilder<Tilemap>& c) {
    c.Field("mapFile", &Tilemap::mapFile_);
    c.Field("material", &Tilemap::material_);
    c.Field("cellSize", &Tilemap::cellSize_);
}

namespace {
constexpr const char* kSolidLayer = "Map";
constexpr float kFarCell = 1073741824.0f;  // 2^30: outside every map, and still an int

// Rounds down, not towards zero, so -0.5 with size 1 is cell -1 and not cell 0. Converting NaN or
// a float beyond int's range is undefined, so NaN, which a clamp lets through, is tested apart and
// the rest is clamped.
int ToCell(float local, float size) {
    float c = std::floor(local / size);
    if (std::isnan(c)) return -static_cast<int>(kFarCell);
    return static_cast<int>(std::clamp(c, -kFarCell, kFarCell));
}
}  // namespace

void Tilemap::Awake() {
    // The size is settled before the map loads, since the colliders are built with it. Written as
    // a negation, the comparison also catches NaN.
    if (!(cellSize_.x > 0 && cellSize_.y > 0) || !geometry2d::IsFinite(cellSize_)) {
        Log::Error("Tilemap on " + Name() + ": the cell size must be positive; 1 x 1 is used");
        cellSize_ = {1, 1};
    }
    if (!mapFile_.empty()) LoadFromResource(mapFile_);
}

void Tilemap::OnDestroy() {
    DropColliders();
}

bool Tilemap::LoadFromResource(std::string_view path) {
    // `path` may view mapFile_ itself (Awake passes it), so it is read before being replaced.
    std::string file(path);
    mapFile_ = file;
    std::optional<std::string> text = Engine::Current().Resources().LoadText(file);
    if (!text) {
        Log::Error("Tile map " + mapFile_ + ": the file is missing; the map is empty");
        Clear();
        return false;
    }
    return LoadFromText(*text, file);
}

bool Tilemap::LoadFromText(std::string_view text, std::string_view source) {
    TileMapData data;
    bool ok = TiledMapReader::Read(text, source, data);
    // Adopted even when reading failed: data is empty then, so the previous map and its colliders
    // go.
    Adopt(std::move(data));
    return ok;
}

void Tilemap::Clear() {
    Adopt(TileMapData{});
}

void Tilemap::Adopt(TileMapData data) {
    data_ = std::move(data);
    // Raised on each replacement, by an empty map too, but not when only the cell size changes.
    ++version_;
    tiles_.clear();
    bounds_ = GridBounds{};
    if (!data_.Empty()) {
        bounds_ = {0, 0, data_.width - 1, data_.height - 1};
        tiles_.assign(
            static_cast<std::size_t>(data_.width) * static_cast<std::size_t>(data_.height),
            kEmptyTile);
        for (const TileLayerData& layer : data_.layers) {
            if (!layer.collision || layer.physicsLayer != kSolidLayer) continue;
            // Later layers win: a cell with tile 5 and then tile 9 ends as 9, while an empty cell
            // keeps what lies below. The index relies on layers holding width x height cells,
            // which the reader ensures.
            for (std::size_t i = 0; i < tiles_.size(); ++i)
                if (layer.cells[i] != kEmptyTile) tiles_[i] = layer.cells[i];
        }
    }
    BuildColliders();
}

void Tilemap::DropColliders() {
    for (Handle<GameObject>& h : collisionObjects_) {
        // A handle that no longer finds its object is passed over.
        if (GameObject* go = h.Get()) engine::Destroy(go);
    }
    collisionObjects_.clear();
}

void Tilemap::BuildColliders() {
    DropColliders();
    if (data_.Empty() || GetGameObject() == nullptr) return;
    // One collider per physics layer, the solid layer first.
    std::vector<std::string> physicsLayers;
    for (const TileLayerData& layer : data_.layers) {
        if (!layer.collision) continue;
        if (std::find(physicsLayers.begin(), physicsLayers.end(), layer.physicsLayer) ==
            physicsLayers.end())
            physicsLayers.push_back(layer.physicsLayer);
    }
    // The partition is stable, so the other physics layers keep the order in which the map names
    // them.
    std::stable_partition(physicsLayers.begin(), physicsLayers.end(),
                          [](const std::string& l) { return l == kSolidLayer; });
    const std::size_t cells =
        static_cast<std::size_t>(data_.width) * static_cast<std::size_t>(data_.height);
    for (const std::string& physicsLayer : physicsLayers) {
        // Tile layers with the same physics layer share one mask, so tiles stacked on a cell make
        // it solid once.
        std::vector<bool> solid(cells, false);
        bool any = false;
        for (const TileLayerData& layer : data_.layers) {
            if (!layer.collision || layer.physicsLayer != physicsLayer) continue;
            for (std::size_t i = 0; i < cells; ++i) {
                if (layer.cells[i] == kEmptyTile) continue;
                solid[i] = true;
                any = true;
            }
        }
        // A physics layer without tiles gets no child object.
        if (!any) continue;
        GameObject* child = GameObject::Create("Collision (" + physicsLayer + ")");
        child->GetTransform()->SetParent(GetTransform(), false);
        child->SetLayer(Layers::NameToLayer(physicsLayer));
        child->AddComponent<TilemapCollider2D>()->SetCells(std::move(solid), data_.width,
                                                           data_.height, cellSize_);
        collisionObjects_.emplace_back(child);
    }
}

// A bad size leaves the present one in force, where Awake falls back to 1 x 1. Colliders took the
// old size when they were built and must be rebuilt; tiles_ counts in cells and stays valid.
void Tilemap::SetCellSize(Vector2 size) {
    if (!(size.x > 0 && size.y > 0) || !geometry2d::IsFinite(size)) {
        Log::Error("Tilemap on " + Name() + ": the cell size must be positive; kept");
        return;
    }
    cellSize_ = size;
    BuildColliders();
}

Vector3 Tilemap::Origin() const {
    return GetTransform()->Position();
}

Vector3 Tilemap::WorldToLocal(Vector3 world) const {
    return GetTransform()->InverseTransformPoint(world);
}

Vector3 Tilemap::LocalToWorld(Vector3 local) const {
    return GetTransform()->TransformPoint(local);
}

CellCoord Tilemap::LocalToCell(Vector3 local) const {
    return {ToCell(local.x, cellSize_.x), ToCell(local.y, cellSize_.y)};
}

Vector3 Tilemap::CellToLocal(CellCoord cell) const {
    return {static_cast<float>(cell.x) * cellSize_.x, static_cast<float>(cell.y) * cellSize_.y, 0};
}

// The half cell is added in local space, so the transform applies to it as well. With 1 x 1 cells,
// cell (2, 1) has its centre at local (2.5, 1.5).
Vector3 Tilemap::CellCenterWorld(CellCoord cell) const {
    return LocalToWorld(CellToLocal(cell) + Vector3(cellSize_.x * 0.5f, cellSize_.y * 0.5f, 0));
}

std::uint32_t Tilemap::GetTileData(CellCoord cell) const {
    // This test has to come first, since a negative coordinate would become a huge index. An empty
    // map contains no cell.
    if (!bounds_.Contains(cell)) return kEmptyTile;
    return tiles_[static_cast<std::size_t>(cell.y) * static_cast<std::size_t>(data_.width) +
                  static_cast<std::size_t>(cell.x)];
}

// Counts merged cells, so tiles stacked on several solid layers count once.
int Tilemap::SolidTileCount() const {
    return static_cast<int>(std::count_if(tiles_.begin(), tiles_.end(),
                                          [](std::uint32_t t) { return t != kEmptyTile; }));
}

// Looks the children up anew on each call and leaves out those that are gone or have lost their
// collider.
std::vector<TilemapCollider2D*> Tilemap::Colliders() const {
    std::vector<TilemapCollider2D*> out;
    for (const Handle<GameObject>& h : collisionObjects_) {
        if (GameObject* go = h.Get())
            if (auto* c = go->GetComponent<TilemapCollider2D>()) out.push_back(c);
    }
    return out;
}

int Tilemap::ColliderShapeCount() const {
    int n = 0;
    for (TilemapCollider2D* c : Colliders()) n += c->ShapeCount();
    return n;
}

}  // namespace engine
