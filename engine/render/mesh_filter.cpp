/*
 * Keeps one mesh pointer that is either shared or the object's own, with a flag telling which;
 * asking for the own mesh replaces a shared one by a copy.
 */
#include "engine/render/mesh_filter.hpp"

namespace engine {

ENGINE_REGISTER(MeshFilter, "Engine.MeshFilter", kComponentClassName);

void MeshFilter::Reflect(ClassBuilder<MeshFilter>& c) {
    c.Field("mesh", &MeshFilter::mesh_);
}

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    if (!ownsMesh_) {
        mesh_ = mesh_ ? Mesh::Copy(*mesh_) : Mesh::Create();
        // A mesh named Quad becomes "Quad (Instance)".
        mesh_->SetName((mesh_->Name().empty() ? std::string("Mesh") : mesh_->Name()) +
                       " (Instance)");
        ownsMesh_ = true;
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    ownsMesh_ = true;
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    ownsMesh_ = false;
}

}  // namespace engine
