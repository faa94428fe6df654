#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.hpp"

namespace engine {

class Texture;
class Tilemap;

// Draws the Tilemap on its object: each non-empty cell of every tile layer (lower layers first)
// as a quad over the cell, cut from its tileset's image, or in the tileset's placeholder colour
// when the map names no image that loads. Only the cells in the camera's view are submitted.
//
// Material: the renderer's own when it has one, else the shared asset the map names (so that
// what the game sets on that asset, "_Color" or "_FirstPosition", shows on the tiles), else the
// default one. Scene fields: the renderer's.
class TilemapRenderer final : public Renderer {
    ENGINE_CLASS(TilemapRenderer)
  public:
    TilemapRenderer() = default;

    // The material the tiles are drawn with this frame.
    const Material* DrawMaterial(const DrawContext* ctx = nullptr);

    Bounds LocalBounds() const override;
    void Collect(DrawContext& ctx, const Matrix3x4& localToWorld) override;

  private:
    struct Sheet {
        std::shared_ptr<Texture> texture;  // null: the placeholder
        Color placeholder;
        int tileWidth = 1, tileHeight = 1, columns = 0, margin = 0, spacing = 0;
    };
    void Refresh(const Tilemap& map);

    std::uint64_t mapVersion_ = 0;
    const Tilemap* sheetsFor_ = nullptr;
    std::vector<Sheet> sheets_;  // per tileset
    std::shared_ptr<Material> named_;
    std::string namedFor_;
};

}  // namespace engine
