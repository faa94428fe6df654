#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/collider_2d.hpp"
#include "engine/tilemap/cell_rect.hpp"

namespace engine {

// The collision geometry of a tile map's solid cells: merged rectangles (see CellRect::Merge)
// in its object's local space, cell (0, 0) with its lower-left corner at the origin. Rays pass
// the seams between its rectangles, and whether a point lies inside is decided by the cells.
class TilemapCollider2D final : public Collider2D {
    ENGINE_CLASS(TilemapCollider2D)
  public:
    // More rectangles than this (a checkerboard of millions of cells) are refused: the
    // simulation would need gigabytes for them.
    static constexpr std::size_t kMaxShapes = std::size_t{1} << 18;

    TilemapCollider2D() = default;

    // Takes the solid cells (row-major, row 0 at the bottom) and rebuilds the geometry.
    void SetCells(std::vector<bool> solid, int width, int height, Vector2 cellSize);
    void Clear();

    int ShapeCount() const { return static_cast<int>(rects_.size()); }
    const std::vector<CellRect>& Rects() const { return rects_; }
    bool IsSolid(int x, int y) const;

    int CoversPoint(Vector2 world, float margin) const override;
    bool IsInternalFace(Vector2 worldPoint, Vector2 worldNormal) const override;

  protected:
    void BuildShapes(const Affine2D& toTarget, std::vector<ShapePiece2D>& out) const override;

  private:
    bool SolidAtLocal(float x, float y) const;
    // World to the object's local space, kept until the transform changes.
    const Affine2D& WorldToLocal() const;

    std::vector<bool> solid_;
    int width_ = 0;
    int height_ = 0;
    Vector2 cellSize_{1, 1};
    std::vector<CellRect> rects_;
    mutable Affine2D worldToLocal_;
    mutable std::uint64_t worldToLocalStamp_ = ~std::uint64_t{0};
};

}  // namespace engine
