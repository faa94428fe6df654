#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/matrix3x4.hpp"

namespace engine {

class Texture;

// One corner of a triangle. In the world pass `position` is in world units; in an overlay
// pass (the UI) it is in target pixels from the lower-left corner. The colour may exceed 1
// (brightened): the part above 1 is added in a second pass.
struct DrawVertex {
    Vector3 position;
    Vector2 uv;  // texture coordinates, (0, 0) = the texture's top-left
    Color color = Color::White();
};

// A run of triangles with one texture and one set of effects, and where it sorts.
struct DrawItem {
    const Texture* texture = nullptr;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;  // indices count from firstVertex
    Color dark = Color::Black();   // two-colour tint: added where the texture is dark
    bool hasDark = false;
    bool additive = false;
    // Draw order (world pass): sorting layer, order in layer, render queue, then farther first.
    int sortingLayer = 0;
    int sortingOrder = 0;
    int queue = 3000;
    float depth = 0;  // distance in front of the camera
    std::uint32_t sequence = 0;
};

// The triangles of a frame (or of an overlay), built by renderers, then sorted and drawn.
class DrawList {
  public:
    void Clear() {
        vertices.clear();
        indices.clear();
        items.clear();
    }
    // Starts an item; vertices and indices added after it belong to it.
    DrawItem& BeginItem(const Texture* texture) {
        DrawItem& it = items.emplace_back();
        it.texture = texture;
        it.firstVertex = static_cast<std::uint32_t>(vertices.size());
        it.firstIndex = static_cast<std::uint32_t>(indices.size());
        return it;
    }
    // Adds a vertex to the current item and returns its index within the item.
    std::uint32_t AddVertex(const DrawVertex& v) {
        DrawItem& it = items.back();
        vertices.push_back(v);
        return it.vertexCount++;
    }
    void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        DrawItem& it = items.back();
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
        it.indexCount += 3;
    }
    // Corners in order around the quad.
    void AddQuad(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c,
                 const DrawVertex& d) {
        std::uint32_t i = AddVertex(a);
        AddVertex(b);
        AddVertex(c);
        AddVertex(d);
        AddTriangle(i, i + 1, i + 2);
        AddTriangle(i, i + 2, i + 3);
    }
    // Drops an item that got no triangles.
    void EndItem() {
        if (!items.empty() && items.back().indexCount == 0) {
            vertices.resize(items.back().firstVertex);
            items.pop_back();
        }
    }

    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawItem> items;
};

// What a renderer needs to know while it adds its triangles.
struct DrawContext {
    DrawList* list = nullptr;
    // Applied after the renderer's own local → world matrix: identity in the world pass; the
    // world → target mapping of an overlay (the HUD's particles).
    Matrix3x4 space;
    bool worldPass = true;
    Color light = Color::White();  // the scene light, for lit materials in the world pass
    // Filled in for the current renderer.
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0;
    std::uint32_t sequence = 0;
};

}  // namespace engine
