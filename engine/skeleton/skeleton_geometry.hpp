#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/skeleton/skeleton_data.hpp"

namespace engine {

struct SkeletonVertex {
    Vector2 position;  // world units, engine world space
    Vector2 uv;        // 0..1 across the image, v downwards
};

// One attachment to draw: a range of the vertex and index lists, drawn in list order (back to
// front). `image` is the attachment's sprite path; empty (or missing for the renderer) means a
// placeholder shape of `color`. The renderer multiplies `color` in and adds `dark` where the
// image is dark, then applies its material.
struct SkeletonDrawPart {
    const std::string* image = nullptr;
    const std::string* slotName = nullptr;
    SlotBlendMode blend = SlotBlendMode::Normal;
    Color color;  // skeleton x slot x attachment colour
    Color dark;   // slot dark tint (alpha 1)
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;
};

// What a skeleton shows this frame: triangles in world space with their colours, in draw order.
struct SkeletonGeometry {
    std::vector<SkeletonVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangles, three per entry into `vertices`
    std::vector<SkeletonDrawPart> parts;
    float z = 0;  // the skeleton object's world z
    void Clear() {
        vertices.clear();
        indices.clear();
        parts.clear();
    }
};

}  // namespace engine
