#pragma once

#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/skeleton/attachment.hpp"

namespace engine {

class Bone;

// A chain of cubic Bezier curves in its bone's space: point, out-handle, in-handle, point, ...
// (3n+1 vertices for n curves; a closed path has 3n and joins its last curve to the first).
class PathAttachment final : public Attachment {
  public:
    explicit PathAttachment(std::string name) : Attachment(AttachmentType::Path, std::move(name)) {}

    std::vector<Vector2> vertices;
    bool closed = false;

    int CurveCount() const;
    void ComputeWorldVertices(const Bone& bone, std::vector<Vector2>& out) const;
};

}  // namespace engine
