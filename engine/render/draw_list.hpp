#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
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

    void Apply(Vector3 p, float& x, float& y) const {
        if (!perspective) {
            x = toPixels.m[0][0] * p.x + toPixels.m[0][1] * p.y + toPixels.m[0][2] * p.z +
                toPixels.m[0][3];
            y = toPixels.m[1][0] * p.x + toPixels.m[1][1] * p.y + toPixels.m[1][2] * p.z +
                toPixels.m[1][3];
            return;
        }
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
        ScreenVertex s;
        Put(v, s, it, static_cast<std::uint32_t>(store_->size()));
        store_->push_back(s);
        return it.vertexCount++;
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
        items.back().indexCount += 3;
    }
    // Corners in order around the quad.
    void AddQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                 const DrawVertex& d) {
        AddVertex(a);
        AddVertex(b);
        AddVertex(c);
        AddVertex(d);
        items.back().vertexCount -= 4;
        PushQuadIndices(items.back());
    }
    // A quad of one colour (sprites, particles): corners in order around it.
    void AddQuad(const Vector3 (&corners)[4], const Vector2 (&uv)[4], Color color) {
        DrawItem& it = items.back();
        // Built in locals first: byte stores straight into the store would make the compiler
        // reload everything after each one.
        ScreenVertex q[4];
        const std::uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b),
                           a = Byte(color.a);
        for (int k = 0; k < 4; ++k) {
            projection_.Apply(corners[k], q[k].x, q[k].y);
            q[k].r = r, q[k].g = g, q[k].b = b, q[k].a = a;
            q[k].u = uv[k].x, q[k].v = uv[k].y;
        }
        const std::uint32_t at = static_cast<std::uint32_t>(store_->size());
        store_->resize(at + 4);
        std::copy(q, q + 4, store_->data() + at);
        if (color.r > 1.002f || color.g > 1.002f || color.b > 1.002f) {
            it.overbright = true;
            for (std::uint32_t k = 0; k < 4; ++k) RecordExtra(at + k, color);
        }
        PushQuadIndices(it);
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

    std::vector<std::uint32_t> indices;  // per item, from its first vertex
    std::vector<DrawItem> items;

  private:
    void PushQuadIndices(DrawItem& it) {
        const std::uint32_t i = it.vertexCount;
        const std::size_t at = indices.size();
        indices.resize(at + 6);
        std::uint32_t* d = indices.data() + at;
        d[0] = i, d[1] = i + 1, d[2] = i + 2, d[3] = i, d[4] = i + 2, d[5] = i + 3;
        it.vertexCount += 4;
        it.indexCount += 6;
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
    // Filled in for the current renderer.
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0;
    std::uint32_t sequence = 0;
};

}  // namespace engine
