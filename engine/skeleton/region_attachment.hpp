#pragma once

#include <string>

#include "engine/core/math.hpp"
#include "engine/skeleton/attachment.hpp"

namespace engine {

class Bone;

// A rectangle placed in its bone's space, drawn with an image (or as a placeholder shape of its
// colour when the image is missing). Sizes in world units, rotation in degrees.
class RegionAttachment final : public Attachment {
  public:
    explicit RegionAttachment(std::string name)
        : Attachment(AttachmentType::Region, std::move(name)) {}

    std::string image;  // sprite path as the renderer resolves it; empty: placeholder shape
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 1, height = 1;
    Color color = Color::White();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // part of the image, v downwards from the image's top

    // Recomputes the corner offsets after the values above changed.
    void UpdateOffsets();
    // Corners in skeleton space: bottom-left, bottom-right, top-right, top-left.
    void ComputeWorldVertices(const Bone& bone, Vector2 out[4]) const;

  private:
    Vector2 offsets_[4];
};

}  // namespace engine
