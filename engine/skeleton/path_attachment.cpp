/*
 * Counts the cubic curves of a path and transforms its points by the bone, repeating the first
 * point at the end of a closed path so its last curve reads like the others.
 */
#include "engine/skeleton/path_attachment.hpp"

#include "engine/skeleton/bone.hpp"

namespace engine {

int PathAttachment::CurveCount() const {
    int n = static_cast<int>(vertices.size());
    if (closed) return n >= 3 ? n / 3 : 0;
    // Vertices that do not complete a curve are not counted: 6 open vertices give (6 - 1) / 3 = 1.
    return n >= 4 ? (n - 1) / 3 : 0;
}

void PathAttachment::ComputeWorldVertices(const Bone& bone, std::vector<Vector2>& out) const {
    out.clear();
    for (auto& v : vertices) out.push_back(bone.LocalToWorld(v));
    if (closed && !out.empty()) out.push_back(out.front());
}

}  // namespace engine
