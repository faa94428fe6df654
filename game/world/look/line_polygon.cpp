/*
 * Builds a flat strip mesh around a polyline. CreateMesh runs the steps: CreateLineVerticies puts
 * two vertices beside each point, CreateTriangles joins neighbouring pairs, and
 * ConvertVector2ToVector3 lays the result into the x-z plane. Texture coordinates do not come back
 * as a result but through the static uvs, which the next call to CreateLineVerticies overwrites.
 * They must therefore be read before another strip is begun, and two threads must not build strips
 * at the same time.
 */
#include "game/world/look/line_polygon.hpp"

#include <cmath>

namespace game {

using engine::Vector2;
using engine::Vector3;

std::vector<Vector2> LinePolygon::uvs;

namespace {

// The angle at which the strip's corner is mitred instead of simply offset (radians).
constexpr float kMiterAngle = 2;

// Intersects the line through a with direction (c1, s1) and the line through b with direction (c2,
// s2). For a = (0, -1) heading along x and b = (2, 5) heading along y, det is 1 and the result is
// (2, -1).
Vector2 Meet(Vector2 a, Vector2 b, float s1, float c1, float s2, float c2) {
    const float det = c1 * s2 - s1 * c2;
    // Parallel lines have no single crossing point, and det is a divisor below, so the midpoint
    // stands in.
    if (det == 0) return (a + b) * 0.5f;
    const float lineA = a.x * s1 - a.y * c1;
    const float lineB = b.x * s2 - b.y * c2;
    return {(lineA * c2 - lineB * c1) / -det, (lineB * s1 - lineA * s2) / det};
}

float Angle(Vector2 from, Vector2 to) {
    return std::atan2(to.y - from.y, to.x - from.x);
}

}  // namespace

// Steps sideways from p at right angles to the heading, so width is half of the strip's full
// width. For p = (3, 1), heading along x and width 0.1, the pair is (3, 0.9) and (3, 1.1).
std::pair<Vector2, Vector2> LinePolygon::CalculateUpDownPoints(Vector2 p, float sinTheta,
                                                               float cosTheta, float width) {
    return {{p.x + sinTheta * width, p.y - cosTheta * width},
            {p.x - sinTheta * width, p.y + cosTheta * width}};
}

// Meets like sides with like, first with first and second with second, so the strip's edges keep
// their sides at the corner.
std::pair<Vector2, Vector2> LinePolygon::CalculateMidiumPoint(std::pair<Vector2, Vector2> p1UpDown,
                                                              std::pair<Vector2, Vector2> p2UpDown,
                                                              float sinTheta1, float cosTheta1,
                                                              float sinTheta2, float cosTheta2) {
    return {Meet(p1UpDown.first, p2UpDown.first, sinTheta1, cosTheta1, sinTheta2, cosTheta2),
            Meet(p1UpDown.second, p2UpDown.second, sinTheta1, cosTheta1, sinTheta2, cosTheta2)};
}

std::vector<Vector2> LinePolygon::CreateLineVerticies(const std::vector<Vector2>& points,
                                                      float width) {
    std::vector<Vector2> vertices;
    uvs.clear();
    const std::size_t n = points.size();
    // One point has no direction. The result is empty, and uvs has already been cleared, so no
    // coordinates of an earlier strip remain.
    if (n < 2) return vertices;
    vertices.reserve(2 * n);
    uvs.reserve(2 * n);
    auto add = [&](std::pair<Vector2, Vector2> sides, std::size_t k) {
        vertices.push_back(sides.first);
        vertices.push_back(sides.second);
        // The horizontal coordinate is the point's index, so each segment spans one texture width
        // however long it is.
        uvs.emplace_back(static_cast<float>(k), 1.0f);
        uvs.emplace_back(static_cast<float>(k), 0.0f);
    };

    const float theta0 = Angle(points[0], points[1]);
    float prevSin = std::sin(theta0), prevCos = std::cos(theta0);
    auto prev = CalculateUpDownPoints(points[0], prevSin, prevCos, width);
    add(prev, 0);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        // An inner point takes the heading of the segment that leaves it. It is mitred with the
        // incoming one only when that heading differs from the first segment's by more than 2
        // radians, about 115 degrees.
        const float theta = Angle(points[k], points[k + 1]);
        const float s = std::sin(theta), c = std::cos(theta);
        const auto current = CalculateUpDownPoints(points[k], s, c, width);
        // Compared with the first segment, not the previous one.
        if (std::fabs(theta - theta0) > kMiterAngle)
            add(CalculateMidiumPoint(prev, current, prevSin, prevCos, s, c), k);
        else
            add(current, k);
        // Keeps the plain offsets and not the mitred corner, because the next intersection needs
        // points lying on this segment's own edge lines.
        prev = current;
        prevSin = s;
        prevCos = c;
    }
    // No segment leaves the last point, so it uses the heading of the one that arrives.
    const float last = Angle(points[n - 2], points[n - 1]);
    add(CalculateUpDownPoints(points[n - 1], std::sin(last), std::cos(last), width), n - 1);
    return vertices;
}

// Two triangles per segment over the vertex pairs, with the same winding throughout. Three points
// give 0, 1, 2, 2, 1, 3 and then 2, 3, 4, 4, 3, 5; fewer than two points give none.
std::vector<int> LinePolygon::CreateTriangles(int pointCount) {
    std::vector<int> triangles;
    for (int s = 0; s + 1 < pointCount; ++s) {
        const int a = 2 * s;
        triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
    }
    return triangles;
}

std::vector<Vector3> LinePolygon::ConvertVector2ToVector3(const std::vector<Vector2>& points) {
    std::vector<Vector3> out;
    out.reserve(points.size());
    for (const Vector2& p : points) out.emplace_back(p.x, 0.0f, p.y);
    return out;
}

std::shared_ptr<engine::Mesh> LinePolygon::CreateMesh(const std::vector<Vector2>& points,
                                                      float width) {
    const std::vector<Vector2> vertices = CreateLineVerticies(points, width);
    const std::vector<int> triangles = CreateTriangles(static_cast<int>(points.size()));
    auto mesh = engine::Mesh::Create();
    // A polyline that is too short gives an empty mesh and not null, so the caller can attach the
    // result without a test.
    if (vertices.empty()) return mesh;
    mesh->SetVertices(ConvertVector2ToVector3(vertices));
    // The triangles index the vertices set just before, and the normals are worked out from both,
    // so this order has to stay.
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    mesh->SetUv(uvs);
    return mesh;
}

}  // namespace game
