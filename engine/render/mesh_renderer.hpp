#pragma once

#include "engine/core/math.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Mesh;
class MeshFilter;

// Draws the mesh of the object's MeshFilter: submesh i with material i. With more materials
// than submeshes the last submesh is drawn once more per extra material, in material order
// (layered strips); a submesh without a material is not drawn. Texture coordinates take the
// material's main texture offset and scale and repeat beyond 0..1.
class MeshRenderer : public Renderer {
    ENGINE_CLASS(MeshRenderer)
  public:
    Bounds LocalBounds() const override;
    void Collect(DrawContext& ctx, const Matrix3x4& localToWorld) override;

    // Exposed for other renderers that draw meshes (skeletons): adds the triangles of one
    // submesh with a material, repeating the texture as needed.
    static void AddMesh(DrawContext& ctx, const Mesh& mesh, int submesh, const Material* m,
                        Color color, const Matrix3x4& localToWorld);

  private:
    MeshFilter* Filter() const;
};

}  // namespace engine
