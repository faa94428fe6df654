#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

namespace engine {

// Triangles built and changed at run time: 3D vertices, per-vertex texture coordinates ((0, 0)
// is the texture's lower-left corner, repeating beyond 0..1) and colours, and one or more submeshes
// (triangle index lists). Missing texture coordinates read as (0, 0), missing colours as white.
// Bounds and normals are recomputed on request.
//
// In scene files: a built-in name ("Quad": 1 × 1 in x-y around the origin; "Plane": 10 × 10 in
// x-z with 11 × 11 vertices), or an object {"vertices": [[x, y, z], ...], "triangles": [...],
// "submeshes": [[...], [...]], "uv": [[u, v], ...], "colors": [[r, g, b, a], ...]}.
class Mesh : public Object, public std::enable_shared_from_this<Mesh> {
  public:
    Mesh() = default;
    Mesh(const Mesh& source);
    Mesh& operator=(const Mesh&) = delete;

    static std::shared_ptr<Mesh> Create() { return std::make_shared<Mesh>(); }
    static std::shared_ptr<Mesh> Copy(const Mesh& m) { return std::make_shared<Mesh>(m); }
    // Null (and a log line) for an unknown name.
    static std::shared_ptr<Mesh> Primitive(std::string_view name);
    static std::shared_ptr<Mesh> FromJson(const nlohmann::json& j, std::string* error);

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> v);
    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    // All submeshes' triangles in order, or one submesh's.
    std::vector<int> Triangles() const;
    const std::vector<int>& GetTriangles(int submesh) const;
    // Sets a submesh's triangles (growing the submesh count as needed). Indices outside the
    // vertices or a count that is not a multiple of 3 are refused with a log line.
    bool SetTriangles(std::vector<int> triangles, int submesh = 0);
    int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    const std::vector<Vector2>& Uv() const { return uv_; }
    void SetUv(std::vector<Vector2> uv);
    const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    const std::vector<Vector3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> n);

    // Box of the vertices as of the last recomputation.
    Bounds GetBounds() const { return bounds_; }
    void RecalculateBounds();
    void RecalculateNormals();
    void Clear();

    std::uint64_t Version() const { return version_; }
    // The name of a built-in mesh this was made as ("" otherwise).
    const std::string& PrimitiveName() const { return primitive_; }

  private:
    std::vector<Vector3> vertices_;
    std::vector<std::vector<int>> submeshes_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<Vector3> normals_;
    Bounds bounds_;
    std::uint64_t version_ = 1;
    std::string primitive_;
};

using MeshRef = std::shared_ptr<Mesh>;

template <>
struct FieldTraits<std::shared_ptr<Mesh>> {
    static constexpr bool supported = true;
    static constexpr FieldKind kind = FieldKind::Reference;
    static constexpr FieldKind elementKind = FieldKind::None;
    static constexpr bool serializable = false;
    static constexpr bool enumerable = false;
    static constexpr bool elementSerializable = true;
    static Value Get(const std::shared_ptr<Mesh>& m) { return Value(Handle<Object>(m.get())); }
    static bool Set(std::shared_ptr<Mesh>& f, const Value& v);
    static bool FromJson(std::shared_ptr<Mesh>& f, const nlohmann::json& j, JsonReadContext& ctx);
    static nlohmann::json ToJson(const std::shared_ptr<Mesh>& f, JsonWriteContext& ctx);
};

}  // namespace engine
