#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/mesh_renderer.hpp"

namespace engine {

class SkeletonAnimation;
class Texture;

// Draws the visible attachments of the SkeletonAnimation on the same object, in its draw order.
// A mesh renderer to scripts (GetComponent<MeshRenderer>() finds it), so materials and sorting
// work as on any renderer: the first material's "_Color" multiplies every attachment and a
// non-black "_Black" replaces the slots' dark tints (the hit flash). A material set by code
// stays in use. Attachments without an image, or whose image cannot be read, draw as shapes of
// their colour (a missing image takes the path's placeholder hue). Additive slots add; the
// other blend modes draw as normal. Scene class "Engine.SkeletonRenderer".
class SkeletonRenderer final : public MeshRenderer {
    ENGINE_CLASS(SkeletonRenderer)
  public:
    Bounds LocalBounds() const override;
    Bounds WorldBounds(const Matrix3x4& localToWorld) const override;
    void Collect(DrawContext& ctx, const Matrix3x4& localToWorld) override;

  private:
    SkeletonAnimation* Animation() const;
    // The image of a path, kept while this renderer lives; null when it cannot be read.
    const Texture* ImageFor(const std::string& path);

    std::unordered_map<std::string, std::shared_ptr<Texture>> images_;
    mutable SkeletonAnimation* animation_ = nullptr;
    mutable std::uint64_t animationStamp_ = 0;  // the object's components stamp it was found at
};

}  // namespace engine
