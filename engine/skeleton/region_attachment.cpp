/*
 * Computes a rectangle's corners in two stages. UpdateOffsets works size, scale, rotation and
 * position into bone-space offsets, and ComputeWorldVertices then only has to transform those by
 * the bone, which keeps the repeated step cheap.
 */
#include "engine/skeleton/region_attachment.hpp"

#include <cmath>

#include "engine/skeleton/bone.hpp"

namespace engine {

void RegionAttachment::UpdateOffsets() {
    // Half sizes, as the rectangle is centred on x, y: width 2 with scaleX 3 reaches 3 to each
    // side.
    float hw = width * scaleX * 0.5f, hh = height * scaleY * 0.5f;
    float r = rotation * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    const Vector2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    for (int i = 0; i < 4; ++i) {
        offsets_[i] = {x + corners[i].x * c - corners[i].y * s,
                       y + corners[i].x * s + corners[i].y * c};
    }
}

void RegionAttachment::ComputeWorldVertices(const Bone& bone, Vector2 out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = bone.LocalToWorld(offsets_[i]);
}

}  // namespace engine
