/*
 * Keeps a map's solid cells in two forms: a grid of flags that answers point queries, and the
 * merged rectangles made from it, which become convex pieces for the simulation. SetCells fills
 * both together and Clear empties both, and each path through them reaches GeometryChanged. Point
 * queries bring a world point into local space through a cached inverse, take off the collider's
 * offset and then look up the cell.
 */
#include "engine/tilemap/tilemap_collider_2d.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {

ENGINE_REGISTER(TilemapCollider2D, "Engine.TilemapCollider2D", "Engine.Collider2D");

void TilemapCollider2D::Reflect(ClassBuilder<TilemapCollider2D>&) {}

void TilemapCollider2D::SetCells(std::vector<bool> solid, int width, int height, Vector2 cellSize) {
    // The array must hold exactly one flag per cell: a 4 x 3 grid needs 12. The negated comparison
    // also turns away a NaN cell size. Bad input leaves the collider empty, not with its former
    // cells.
    if (width <= 0 || height <= 0 ||
        solid.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) ||
        !(cellSize.x > 0 && cellSize.y > 0) || !geometry2d::IsFinite(cellSize)) {
        Clear();
        return;
    }
    solid_ = std::move(solid);
    width_ = width;
    height_ = height;
    cellSize_ = cellSize;
    rects_ = CellRect::Merge(solid_, width_, height_);
    if (rects_.size() > kMaxShapes) {
        Log::Error("TilemapCollider2D on " + Name() + ": the solid cells make " +
                   std::to_string(rects_.size()) + " rectangles, more than the " +
                   std::to_string(kMaxShapes) + " allowed; it has no shape");
        Clear();
        return;
    }
    GeometryChanged();
}

void TilemapCollider2D::Clear() {
    solid_.clear();
    width_ = height_ = 0;
    rects_.clear();
    GeometryChanged();
}

bool TilemapCollider2D::IsSolid(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return solid_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                  static_cast<std::size_t>(x)];
}

bool TilemapCollider2D::SolidAtLocal(float x, float y) const {
    x -= Offset().x;
    y -= Offset().y;
    float cx = std::floor(x / cellSize_.x), cy = std::floor(y / cellSize_.y);
    // Checked as floats before the casts, since converting a NaN or an out-of-range float to int
    // is undefined. NaN fails the comparisons and so counts as not solid.
    if (!(cx >= 0 && cy >= 0 && cx < static_cast<float>(width_) &&
          cy < static_cast<float>(height_)))
        return false;
    return IsSolid(static_cast<int>(cx), static_cast<int>(cy));
}

const Affine2D& TilemapCollider2D::WorldToLocal() const {
    std::uint64_t stamp = GetTransform()->HierarchyChangeStamp();
    // The stamp starts with all bits set, so the first call normally computes the inverse; later
    // calls reuse it until the hierarchy stamp moves.
    if (stamp != worldToLocalStamp_) {
        worldToLocal_ = Affine2D::Of(*GetTransform()).Inverse();
        worldToLocalStamp_ = stamp;
    }
    return worldToLocal_;
}

int TilemapCollider2D::CoversPoint(Vector2 world, float margin) const {
    if (margin <= 0) return -1;  // edges count: the pieces answer exactly
    Vector2 p = WorldToLocal().Apply(world);
    // Inside by the margin: the little square around the point lies in solid cells.
    for (float dx : {-margin, margin})
        for (float dy : {-margin, margin})
            if (!SolidAtLocal(p.x + dx, p.y + dy)) return 0;
    return 1;
}

// Probes a thousandth of the smaller cell side beyond the face. If two rectangles meet at x = 3
// and the normal is +x, the probe at 3.001 lands in solid cell 3, so the face is a seam.
bool TilemapCollider2D::IsInternalFace(Vector2 worldPoint, Vector2 worldNormal) const {
    float step = 0.001f * std::min(cellSize_.x, cellSize_.y);
    Vector2 out = WorldToLocal().Apply(worldPoint + worldNormal.Normalized() * step);
    return SolidAtLocal(out.x, out.y);
}

void TilemapCollider2D::BuildShapes(const Affine2D& toTarget,
                                    std::vector<ShapePiece2D>& out) const {
    out.reserve(out.size() + rects_.size());
    for (const CellRect& r : rects_) {
        Vector2 o = Offset();
        // A rectangle at x = 2 with width 3 and cells of 0.5 spans 1 to 2.5 before the offset. One
        // that MakeConvex rejects adds no piece.
        float x0 = static_cast<float>(r.x) * cellSize_.x + o.x,
              y0 = static_cast<float>(r.y) * cellSize_.y + o.y;
        float x1 = static_cast<float>(r.x + r.width) * cellSize_.x + o.x;
        float y1 = static_cast<float>(r.y + r.height) * cellSize_.y + o.y;
        ShapePiece2D piece;
        if (geometry2d::MakeConvex({toTarget.Apply({x0, y0}), toTarget.Apply({x1, y0}),
                                    toTarget.Apply({x1, y1}), toTarget.Apply({x0, y1})},
                                   piece))
            out.push_back(std::move(piece));
    }
}

}  // namespace engine
