/*
 * Picks the top row of vertices once in Start and rewrites their z every frame in Update. With no
 * mesh or no picked indexes, Update does nothing.
 */
#include "game/world/look/water_mesh_deformer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/mesh_filter.hpp"

namespace game {

ENGINE_REGISTER(WaterMeshDeformer, "Assets.Scripts.WaterMeshDeformer",
                engine::kScriptComponentClassName);

void WaterMeshDeformer::Reflect(engine::ClassBuilder<WaterMeshDeformer>& c) {
    using W = WaterMeshDeformer;
    c.Field("Wideness", &W::Wideness)
        .Field("Speed", &W::Speed)
        .Field("HeightCoefficient", &W::HeightCoefficient)
        .Field("Mesh", &W::Mesh)
        .Field("Renderer", &W::Renderer)
        .Field("_zMax", &W::_zMax, engine::Private)
        .Field("indexes", &W::indexes);
}

void WaterMeshDeformer::Start() {
    auto* filter = GetComponent<engine::MeshFilter>();
    if (filter == nullptr) {
        engine::Log::Error("WaterMeshDeformer: " + GetGameObject()->Name() +
                           " has no mesh; the water stands still");
        return;
    }
    Mesh = filter->GetMesh();
    // Starting from 0 means that a mesh lying wholly below 0 has no matching vertex, and its water
    // stays still.
    _zMax = 0;
    for (const engine::Vector3& v : Mesh->Vertices()) _zMax = std::max(_zMax, v.z);
    indexes.Clear();
    const auto& vertices = Mesh->Vertices();
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Exact comparison works because _zMax is either 0 or a copy of one of these values. The
        // row is chosen only here, as the wave soon gives its vertices different heights.
        if (vertices[i].z == _zMax) indexes.Add(static_cast<int>(i));
    }
}

void WaterMeshDeformer::Update() {
    if (!Mesh || indexes.Empty()) return;
    std::vector<engine::Vector3> vertices = Mesh->Vertices();
    const float t = engine::Time::GameTime();
    for (int i : indexes) {
        if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) continue;
        engine::Vector3& v = vertices[static_cast<std::size_t>(i)];
        // The sine plus 1 runs from 0 to 2, so with the default 0.14 z stays between 0 and 0.28.
        // Crests move towards larger y at Speed / Wideness, by default 11 / 20 = 0.55 units per
        // second.
        v.z = (std::sin(v.y * Wideness - t * Speed) + 1) * HeightCoefficient;
    }
    Mesh->SetVertices(std::move(vertices));
    Mesh->RecalculateBounds();
}

}  // namespace game
