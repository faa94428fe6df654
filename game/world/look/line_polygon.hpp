#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/mesh.hpp"

namespace game {

// Builds flat strips along polylines: two vertices per point, offset by the half-width to either
// side of the line, in the mesh's x-z plane ((x, y) becomes (x, 0, y)); the texture repeats once
// per segment, v = 1 on the right side and 0 on the left.
class LinePolygon {
  public:
    // The texture coordinates of the strip built last (filled by CreateLineVerticies).
    static std::vector<engine::Vector2> uvs;

    // Fewer than two points give an empty mesh.
    static std::shared_ptr<engine::Mesh> CreateMesh(const std::vector<engine::Vector2>& points,
                                                    float width);
    static std::vector<engine::Vector2> CreateLineVerticies(
        const std::vector<engine::Vector2>& points, float width);
    static std::vector<int> CreateTriangles(int pointCount);
    static std::vector<engine::Vector3> ConvertVector2ToVector3(
        const std::vector<engine::Vector2>& points);
    // The right-side and the left-side offset of p for the direction angle theta.
    static std::pair<engine::Vector2, engine::Vector2> CalculateUpDownPoints(engine::Vector2 p,
                                                                             float sinTheta,
                                                                             float cosTheta,
                                                                             float width);
    // Where the offset lines of two segments meet, right side first (the midpoint when the
    // segments are parallel).
    static std::pair<engine::Vector2, engine::Vector2> CalculateMidiumPoint(
        std::pair<engine::Vector2, engine::Vector2> p1UpDown,
        std::pair<engine::Vector2, engine::Vector2> p2UpDown, float sinTheta1, float cosTheta1,
        float sinTheta2, float cosTheta2);
};

}  // namespace game
