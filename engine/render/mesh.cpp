/*
 * Builds and edits indexed triangle meshes: vertices with uv, colours and normals, and one index
 * list per submesh. The data comes from a built-in shape, from JSON or from the setters, which
 * raise the version. SetTriangles checks indices against the vertices present at that moment, so
 * vertices must be set first. The setters do not refresh bounds or normals; call RecalculateBounds
 * and RecalculateNormals after an edit, as both builders here do.
 */
#include "engine/render/mesh.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace engine {

Mesh::Mesh(const Mesh& o)
    : Object(),
      std::enable_shared_from_this<Mesh>(),
      vertices_(o.vertices_),
      submeshes_(o.submeshes_),
      uv_(o.uv_),
      colors_(o.colors_),
      normals_(o.normals_),
      bounds_(o.bounds_) {
    SetName(o.Name());
}

std::shared_ptr<Mesh> Mesh::Primitive(std::string_view name) {
    auto m = std::make_shared<Mesh>();
    if (name == "Quad") {
        m->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
        m->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        m->SetTriangles({0, 1, 2, 0, 2, 3});
    } else if (name == "Plane") {
        // An 11 × 11 grid in the xz plane, one unit apart from -5 to 5: 121 vertices and 100 cells
        // of two triangles.
        constexpr int kSide = 11;
        std::vector<Vector3> v;
        std::vector<Vector2> uv;
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) {
                v.push_back({-5.0f + i, 0, -5.0f + j});
                uv.push_back({i / 10.0f, j / 10.0f});
            }
        }
        std::vector<int> t;
        for (int j = 0; j + 1 < kSide; ++j) {
            for (int i = 0; i + 1 < kSide; ++i) {
                // The cell's corners: b is one step along x, c one row on in z. The first cell has
                // a=0, b=1, c=11, d=12 and gives triangles 0,11,12 and 0,12,1, whose normals point
                // along +y.
                int a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
                t.insert(t.end(), {a, c, d, a, d, b});
            }
        }
        m->SetVertices(std::move(v));
        m->SetUv(std::move(uv));
        m->SetTriangles(std::move(t));
    } else {
        Log::Error("Unknown built-in mesh \"" + std::string(name) + "\"");
        return nullptr;
    }
    m->RecalculateBounds();
    m->RecalculateNormals();
    m->primitive_ = std::string(name);
    m->SetName(std::string(name));
    return m;
}

std::shared_ptr<Mesh> Mesh::FromJson(const nlohmann::json& j, std::string* error) {
    auto fail = [&](const std::string& e) -> std::shared_ptr<Mesh> {
        if (error != nullptr) *error = e;
        return nullptr;
    };
    if (!j.is_object()) return fail("a mesh must be a name or an object");
    auto m = std::make_shared<Mesh>();
    // Reads an optional array of tuples with 2 to n numbers; a missing key leaves the output empty
    // and still succeeds. Absent components become 0, except alpha, which becomes 1: the colour
    // [1, 0.5] is read as (1, 0.5, 0, 1).
    auto readVectors = [&](const char* key, int n, auto& out) -> bool {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_array()) return false;
        for (auto& e : *it) {
            float f[4] = {0, 0, 0, 1};
            int count = e.is_array() ? static_cast<int>(e.size()) : 0;
            if (count < 2 || count > n || !detail::ReadVector(e, f, count)) return false;
            using T = typename std::decay_t<decltype(out)>::value_type;
            if constexpr (std::is_same_v<T, Vector3>)
                out.push_back({f[0], f[1], count > 2 ? f[2] : 0});
            else if constexpr (std::is_same_v<T, Vector2>)
                out.push_back({f[0], f[1]});
            else
                out.push_back({f[0], f[1], f[2], count > 3 ? f[3] : 1});
        }
        return true;
    };
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    if (!readVectors("vertices", 3, v)) return fail("bad \"vertices\"");
    if (!readVectors("uv", 2, uv)) return fail("bad \"uv\"");
    if (!readVectors("colors", 4, colors)) return fail("bad \"colors\"");
    m->SetVertices(std::move(v));
    m->SetUv(std::move(uv));
    m->SetColors(std::move(colors));
    auto readIndices = [&](const nlohmann::json& a, std::vector<int>& out) {
        if (!a.is_array()) return false;
        for (auto& e : a) {
            if (!e.is_number_integer()) return false;
            out.push_back(e.get<int>());
        }
        return true;
    };
    // "submeshes" wins over "triangles" when both are present. Each inner list goes to the next
    // submesh index, and one bad list rejects the whole mesh.
    if (auto it = j.find("submeshes"); it != j.end()) {
        if (!it->is_array()) return fail("bad \"submeshes\"");
        int s = 0;
        for (auto& sub : *it) {
            std::vector<int> t;
            if (!readIndices(sub, t) || !m->SetTriangles(std::move(t), s++))
                return fail("bad \"submeshes\"");
        }
    } else if (auto it2 = j.find("triangles"); it2 != j.end()) {
        std::vector<int> t;
        if (!readIndices(*it2, t) || !m->SetTriangles(std::move(t)))
            return fail("bad \"triangles\"");
    }
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    ++version_;
}

std::vector<int> Mesh::Triangles() const {
    std::vector<int> all;
    for (auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
    // The returned reference must outlive the call, so an out-of-range submesh gets one static
    // empty list.
    static const std::vector<int> kNone;
    if (submesh < 0 || submesh >= SubMeshCount()) return kNone;
    return submeshes_[static_cast<std::size_t>(submesh)];
}

// All checks run before anything is stored, so a rejected list leaves the mesh and its version
// untouched.
bool Mesh::SetTriangles(std::vector<int> triangles, int submesh) {
    if (submesh < 0) {
        Log::Error("Mesh " + Name() + ": submesh index " + std::to_string(submesh) +
                   " is negative");
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh " + Name() + ": the triangle list length is not a multiple of 3");
        return false;
    }
    const int n = VertexCount();
    for (int i : triangles) {
        if (i < 0 || i >= n) {
            Log::Error("Mesh " + Name() + ": triangle index " + std::to_string(i) +
                       " is outside the " + std::to_string(n) + " vertices");
            return false;
        }
    }
    // Grows to fit the index and leaves skipped submeshes empty: setting submesh 2 on a mesh
    // without any creates empty 0 and 1.
    if (submesh >= SubMeshCount()) submeshes_.resize(static_cast<std::size_t>(submesh) + 1);
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(triangles);
    ++version_;
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    // A lower count drops the last submeshes, a higher one adds empty ones, and a negative one
    // counts as 0.
    submeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
    ++version_;
}

void Mesh::SetUv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    ++version_;
}

void Mesh::SetColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    ++version_;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const Vector3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    // Bounds takes the midpoint and the full size: the quad, from (-0.5, -0.5, 0) to (0.5, 0.5,
    // 0), gives centre (0, 0, 0) and size (1, 1, 0).
    bounds_ = Bounds((lo + hi) * 0.5f, hi - lo);
    ++version_;
}

// Sums the normals of the faces around each vertex, then normalizes the sum. The cross products
// keep their length, twice the triangle's area, so larger faces weigh more.
void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3::Zero());
    const int n = VertexCount();
    for (auto& s : submeshes_) {
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            int a = s[i], b = s[i + 1], c = s[i + 2];
            // SetVertices can shrink the list after the triangles were checked, so indices now out
            // of range are skipped. Negative ones need no test, since SetTriangles refuses them.
            if (a >= n || b >= n || c >= n) continue;
            Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            normals_[a] += face;
            normals_[b] += face;
            normals_[c] += face;
        }
    }
    for (auto& v : normals_) v = v.Normalized();
    ++version_;
}

void Mesh::Clear() {
    vertices_.clear();
    submeshes_.clear();
    uv_.clear();
    colors_.clear();
    normals_.clear();
    bounds_ = Bounds();
    ++version_;
}

bool FieldTraits<std::shared_ptr<Mesh>>::Set(std::shared_ptr<Mesh>& f, const Value& v) {
    if (v.IsNone()) {
        f.reset();
        return true;
    }
    auto* h = v.Get<Handle<Object>>();
    if (h == nullptr) return false;
    if (h->Get() == nullptr) {
        f.reset();
        return true;
    }
    auto* m = dynamic_cast<Mesh*>(h->Get());
    if (m == nullptr) return false;
    // Shares ownership with the mesh's existing owners; a mesh not held by a shared_ptr cannot be
    // locked and is refused.
    auto p = m->weak_from_this().lock();
    if (!p) return false;
    f = std::move(p);
    return true;
}

bool FieldTraits<std::shared_ptr<Mesh>>::FromJson(std::shared_ptr<Mesh>& f, const nlohmann::json& j,
                                                  JsonReadContext& ctx) {
    if (j.is_null()) {
        f.reset();
        return true;
    }
    if (j.is_string()) {
        f = Mesh::Primitive(j.get<std::string>());
        // A string can only name a built-in shape; any other one clears the field and returns
        // false.
        return f != nullptr;
    }
    if (j.is_object() && (j.contains("external") || j.contains("ref"))) {
        Object* o =
            ctx.ResolveReference(j, [](Object* c) -> Object* { return dynamic_cast<Mesh*>(c); });
        auto* m = dynamic_cast<Mesh*>(o);
        if (m == nullptr) return false;
        f = m->weak_from_this().lock();
        return f != nullptr;
    }
    std::string error;
    // Read into a local first, since assigning a null result straight to the field would lose its
    // value.
    auto m = Mesh::FromJson(j, &error);
    if (!m) {
        ctx.Error("mesh: " + error);
        return true;  // reported; the default stays
    }
    f = std::move(m);
    return true;
}

nlohmann::json FieldTraits<std::shared_ptr<Mesh>>::ToJson(const std::shared_ptr<Mesh>& f,
                                                          JsonWriteContext& ctx) {
    if (!f) return nullptr;
    return ctx.WriteReference(f.get());
}

}  // namespace engine
