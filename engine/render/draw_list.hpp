#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/math.hpp"
#include "engine/render/float4.hpp"
#include "engine/render/matrix3x4.hpp"
#include "engine/render/render_commands.hpp"

namespace engine {

class Material;
class Texture;

// One corner of a triangle as a renderer gives it. In the world pass `position` is in world
// units; in an overlay pass (the UI) it is in target pixels from the lower-left corner. The
// colour may exceed 1 (brightened): the part above 1 is added in a second pass.
struct DrawVertex {
    Vector3 position;
    Vector2 uv;  // texture coordinates, (0, 0) = the texture's top-left
    Color color = Color::White();
};

// How the positions of a pass become target pixels (top-left origin, y down).
struct DrawProjection {
    bool perspective = false;
    Matrix3x4 toPixels;  // affine passes: position → pixels
    // Perspective cameras: world → camera space, the view's half extents at distance 1, the
    // viewport (x, y from the top-left, width, height) and the near plane.
    Matrix3x4 worldToCamera;
    Vector2 tanHalf{1, 1};
    float viewX = 0, viewY = 0, viewWidth = 1, viewHeight = 1;
    float nearZ = 0.3f;

    // An affine pass that neither rotates nor shears (the usual 2D camera): x and y each
    // depend on their own coordinate only.
    bool AxisAligned() const {
        return !perspective && toPixels.m[0][1] == 0 && toPixels.m[0][2] == 0 &&
               toPixels.m[1][0] == 0 && toPixels.m[1][2] == 0;
    }
    void Apply(Vector3 p, float& x, float& y) const {
        if (!perspective) {
            ApplyAffine(p, x, y);
            return;
        }
        ApplyPerspective(p, x, y);
    }
    void ApplyAffine(Vector3 p, float& x, float& y) const {
        x = toPixels.m[0][0] * p.x + toPixels.m[0][1] * p.y + toPixels.m[0][2] * p.z +
            toPixels.m[0][3];
        y = toPixels.m[1][0] * p.x + toPixels.m[1][1] * p.y + toPixels.m[1][2] * p.z +
            toPixels.m[1][3];
    }
    void ApplyPerspective(Vector3 p, float& x, float& y) const {
        Vector3 c = worldToCamera.MultiplyPoint(p);
        float z = c.z > nearZ ? c.z : nearZ;
        x = viewX + (c.x / (z * tanHalf.x) * 0.5f + 0.5f) * viewWidth;
        y = viewY + (0.5f - c.y / (z * tanHalf.y) * 0.5f) * viewHeight;
    }
};

// A run of triangles with one texture and one set of effects, and where it sorts.
struct DrawItem {
    const Texture* texture = nullptr;
    std::uint32_t firstVertex = 0;  // in the vertex store
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;  // indices count from firstVertex
    Color dark = Color::Black();   // two-colour tint: added where the texture is dark
    bool hasDark = false;
    bool additive = false;
    bool overbright = false;  // some vertex colour is above 1
    // Draw order (world pass): sorting layer, order in layer, render queue, then farther first.
    int sortingLayer = 0;
    int sortingOrder = 0;
    int queue = 3000;
    float depth = 0;  // distance in front of the camera
    std::uint32_t sequence = 0;
    // Nothing but quads added so far: their indices (0 1 2, 0 2 3 from each fourth vertex) are
    // implied and not stored, `firstIndex` means nothing.
    bool quads = true;
};

// The triangles of a pass (one camera's view, or the overlays), built by renderers, then
// sorted and drawn. Vertices are projected to target pixels as they are added, into the
// frame's vertex store.
class DrawList {
  public:
    DrawList() : store_(&own_) {}
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;

    // Vertices go to `store` (the frame's), after what it holds; null: a store of its own.
    void Begin(VertexBuffer* store, const DrawProjection& projection) {
        store_ = store != nullptr ? store : &own_;
        if (store == nullptr) own_.clear();
        projection_ = projection;
        projector_ = Projector(projection);
        indices.clear();
        items.clear();
        extra_.clear();
    }
    // Starts an item; vertices and indices added after it belong to it.
    DrawItem& BeginItem(const Texture* texture) {
        DrawItem& it = items.emplace_back();
        it.texture = texture;
        it.firstVertex = static_cast<std::uint32_t>(store_->size());
        it.firstIndex = static_cast<std::uint32_t>(indices.size());
        return it;
    }
    // Adds a vertex to the current item and returns its index within the item.
    std::uint32_t AddVertex(const DrawVertex& v) {
        DrawItem& it = items.back();
        StoreIndices(it);
        ScreenVertex s;
        Put(v, s, it, static_cast<std::uint32_t>(store_->size()));
        store_->push_back(s);
        return it.vertexCount++;
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        DrawItem& it = items.back();
        StoreIndices(it);
        indices.insert(indices.end(), {a, b, c});
        it.indexCount += 3;
    }
    // Corners in order around the quad.
    void AddQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                 const DrawVertex& d) {
        DrawItem& it = items.back();
        const std::uint32_t at = static_cast<std::uint32_t>(store_->size());
        store_->resize(at + 4);
        ScreenVertex* q = store_->data() + at;
        Put(a, q[0], it, at);
        Put(b, q[1], it, at + 1);
        Put(c, q[2], it, at + 2);
        Put(d, q[3], it, at + 3);
        QuadAdded(it);
    }
    // A quad of one colour (sprites, particles): corners in order around it.
    void AddQuad(const Vector3 (&corners)[4], const Vector2 (&uv)[4], Color color) {
        const Float4 c[4] = {{corners[0].x, corners[0].y, corners[0].z, 0},
                             {corners[1].x, corners[1].y, corners[1].z, 0},
                             {corners[2].x, corners[2].y, corners[2].z, 0},
                             {corners[3].x, corners[3].y, corners[3].z, 0}};
        PutQuad(c, uv, color);
    }
    // The rectangle x0..x1 × y0..y1 in the x-y plane of `M` (a sprite): corners (x0, y0),
    // (x1, y0), (x1, y1), (x0, y1), each origin + y × y axis + x × x axis.
    void AddRect(const Matrix3x4& M, float x0, float x1, float y0, float y1, const Vector2 (&uv)[4],
                 Color color) {
        Float4 m[4];
        M.Columns(m);
        const Float4 X0 = m[0] * x0, X1 = m[0] * x1;
        const Float4 Y0 = m[3] + m[1] * y0, Y1 = m[3] + m[1] * y1;
        const Float4 c[4] = {Y0 + X0, Y0 + X1, Y1 + X1, Y1 + X0};
        PutQuad(c, uv, color);
    }
    // Up to `count` quads of one colour each, with the same texture coordinates:
    // `quad(i, corners, color)` gives the i-th one (corners x, y, z in lanes 0 to 2), or false
    // to leave it out. The same as AddQuad for each, with the bookkeeping done once.
    template <class QuadAt>
    void AddQuads(std::uint32_t count, const Vector2 (&uv)[4], QuadAt&& quad) {
        DrawItem& it = items.back();
        const std::uint32_t first = static_cast<std::uint32_t>(store_->size());
        store_->resize(first + std::size_t{4} * count);
        // Locals: the loop below stores bytes, after which members would be read again.
        ScreenVertex* const out = store_->data() + first;
        const Projector projector = projector_;
        const Vector2 tex[4] = {uv[0], uv[1], uv[2], uv[3]};
        std::uint32_t n = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            Float4 corners[4];
            Color color;
            if (!quad(i, corners, color)) continue;
            const Quad q = projector.Make(corners, color);
            q.Store(out + std::size_t{4} * n, tex);
            if (q.overbright) [[unlikely]]
                Overbright(it, first + 4 * n, color);
            ++n;
        }
        store_->resize(first + std::size_t{4} * n);
        QuadAdded(it, n);
    }
    // Drops an item that got no triangles.
    void EndItem() {
        if (!items.empty() && items.back().indexCount == 0) {
            const std::uint32_t first = items.back().firstVertex;
            store_->resize(first);
            while (!extra_.empty() && extra_.back().vertex >= first) extra_.pop_back();
            items.pop_back();
        }
    }

    const VertexBuffer& Vertices() const { return *store_; }
    // The colour above 1 of a vertex of an overbright item (r, g, b bytes).
    void ExtraColor(std::uint32_t vertex, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const;

    std::vector<std::uint32_t> indices;  // per item, from its first vertex (quad items: none)
    std::vector<DrawItem> items;

  private:
    // A quad in target pixels (x, y in lanes 0 and 1), worked out in registers before anything
    // is stored: byte stores may alias anything, and a vertex built in memory byte by byte and
    // then copied stalls.
    struct Quad {
        Float4 xy[4];
        std::uint32_t rgba;  // r, g, b, a bytes in memory order
        bool overbright;

        void Store(ScreenVertex* d, const Vector2 (&uv)[4]) const {
            for (int k = 0; k < 4; ++k) {
                auto* v = reinterpret_cast<unsigned char*>(d + k);
                std::memcpy(v + offsetof(ScreenVertex, x), &xy[k], 2 * sizeof(float));
                std::memcpy(v + offsetof(ScreenVertex, r), &rgba, sizeof rgba);
                std::memcpy(v + offsetof(ScreenVertex, u), &uv[k], 2 * sizeof(float));
            }
        }
    };
    // The projection of a pass, ready for quads.
    struct Projector {
        DrawProjection projection;
        enum class Kind : std::uint8_t { Aligned, Affine, Perspective } kind = Kind::Aligned;
        Float4 column[4] = {};     // of toPixels; only lanes 0 and 1 (x and y) matter
        Float4 scale{}, offset{};  // Aligned: x and y scale and offset

        explicit Projector(const DrawProjection& p = {}) : projection(p) {
            kind = p.perspective     ? Kind::Perspective
                   : p.AxisAligned() ? Kind::Aligned
                                     : Kind::Affine;
            p.toPixels.Columns(column);
            scale = Float4{column[0][0], column[1][1], 0, 0};
            offset = Float4{column[3][0], column[3][1], 0, 0};
        }
        Quad Make(const Float4 (&c)[4], Color color) const {
            Quad q;
            switch (kind) {
                case Kind::Aligned:
                    // The terms dropped from DrawProjection::Apply are zeros: the same values.
                    for (int k = 0; k < 4; ++k) q.xy[k] = c[k] * scale + offset;
                    break;
                case Kind::Affine:
                    for (int k = 0; k < 4; ++k) {
                        q.xy[k] = column[0] * c[k][0] + column[1] * c[k][1] + column[2] * c[k][2] +
                                  column[3];
                    }
                    break;
                case Kind::Perspective:
                    for (int k = 0; k < 4; ++k) {
                        float x, y;
                        projection.ApplyPerspective({c[k][0], c[k][1], c[k][2]}, x, y);
                        q.xy[k] = Float4{x, y, 0, 0};
                    }
                    break;
            }
            q.rgba = PackRgba(color);
            q.overbright = color.r > 1.002f || color.g > 1.002f || color.b > 1.002f;
            return q;
        }
    };
    // Inlined: a colour passed in registers would be spilled and read back as one vector.
    [[gnu::always_inline]] void PutQuad(const Float4 (&c)[4], const Vector2 (&uv)[4], Color color) {
        DrawItem& it = items.back();
        const std::uint32_t at = static_cast<std::uint32_t>(store_->size());
        const Quad q = projector_.Make(c, color);
        const Vector2 tex[4] = {uv[0], uv[1], uv[2], uv[3]};
        store_->resize(at + 4);
        q.Store(store_->data() + at, tex);
        if (q.overbright) [[unlikely]]
            Overbright(it, at, color);
        QuadAdded(it);
    }
    static std::uint32_t PackRgba(Color c) {
#if defined(__SSE2__)
        // Byte() on all four at once (max/min keep its handling of NaN).
        __m128 v = _mm_setr_ps(c.r, c.g, c.b, c.a);
        v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
        v = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
        __m128i i = _mm_cvttps_epi32(v);
        i = _mm_packs_epi32(i, i);
        i = _mm_packus_epi16(i, i);
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(i));
#else
        const std::uint32_t r = Byte(c.r), g = Byte(c.g), b = Byte(c.b), a = Byte(c.a);
        if constexpr (std::endian::native == std::endian::little)
            return r | g << 8 | b << 16 | a << 24;
        else
            return r << 24 | g << 16 | b << 8 | a;
#endif
    }
    void Overbright(DrawItem& it, std::uint32_t first, Color color) {
        it.overbright = true;
        for (std::uint32_t k = 0; k < 4; ++k) RecordExtra(first + k, color);
    }
    void QuadAdded(DrawItem& it, std::uint32_t count = 1) {
        if (!it.quads) {
            const std::size_t at = indices.size();
            indices.resize(at + std::size_t{6} * count);
            std::uint32_t* d = indices.data() + at;
            for (std::uint32_t k = 0, i = it.vertexCount; k < count; ++k, i += 4, d += 6)
                d[0] = i, d[1] = i + 1, d[2] = i + 2, d[3] = i, d[4] = i + 2, d[5] = i + 3;
        }
        it.vertexCount += 4 * count;
        it.indexCount += 6 * count;
    }
    // Writes out the implied indices of a quads-only item before other geometry joins it.
    void StoreIndices(DrawItem& it) {
        if (!it.quads) return;
        it.quads = false;
        it.firstIndex = static_cast<std::uint32_t>(indices.size());
        for (std::uint32_t i = 0; i < it.vertexCount; i += 4)
            indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
    static std::uint8_t Byte(float v) {
        v = v > 0 ? v : 0;  // NaN too
        v = v < 1 ? v : 1;
        return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
    }
    void Put(const DrawVertex& v, ScreenVertex& s, DrawItem& it, std::uint32_t index) {
        projection_.Apply(v.position, s.x, s.y);
        s.r = Byte(v.color.r);
        s.g = Byte(v.color.g);
        s.b = Byte(v.color.b);
        s.a = Byte(v.color.a);
        s.u = v.uv.x;
        s.v = v.uv.y;
        if (v.color.r > 1.002f || v.color.g > 1.002f || v.color.b > 1.002f) {
            if (!it.overbright) it.overbright = true;
            RecordExtra(index, v.color);
        }
    }
    void RecordExtra(std::uint32_t vertex, Color c);

    VertexBuffer* store_;
    VertexBuffer own_;
    DrawProjection projection_;
    Projector projector_;
    struct Extra {
        std::uint32_t vertex;
        std::uint8_t r, g, b;
    };
    std::vector<Extra> extra_;  // in the order vertices were added
};

// What a renderer needs to know while it adds its triangles.
struct DrawContext {
    DrawList* list = nullptr;
    // Applied after the renderer's own local → world matrix: identity in the world pass; the
    // world → target mapping of an overlay (the HUD's particles).
    Matrix3x4 space;
    bool worldPass = true;
    Color light = Color::White();  // the scene light, for lit materials in the world pass
    const Material* defaultMaterial = nullptr;  // for renderers without one (null: looked up)
    // World pass: a world box around what the camera sees, so that a renderer of many pieces
    // (a tile map) can leave out the pieces outside it. Unset: draw everything.
    bool hasView = false;
    Bounds view;
    // Filled in for the current renderer.
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0;
    std::uint32_t sequence = 0;
};

}  // namespace engine
