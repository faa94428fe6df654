#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

// Holds the mesh that the object's mesh renderer draws. Scene field: "mesh".
class MeshFilter : public Component {
    ENGINE_CLASS(MeshFilter)
  public:
    // This object's own mesh: a copy of the shared mesh made on first access (rewriting its
    // vertices changes nothing else), or an empty mesh when there is none.
    std::shared_ptr<Mesh> GetMesh();
    // Uses `m` as the own mesh (not copied).
    void SetMesh(std::shared_ptr<Mesh> m);
    const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m);

  private:
    std::shared_ptr<Mesh> mesh_;
    bool ownsMesh_ = false;
};

}  // namespace engine
