/*
 * Turns the mesh held by the object's MeshFilter into triangles in the draw list. Collect pairs
 * submeshes with materials and hands each pair to AddMesh, which transforms the vertices, applies
 * tint, light and the material's texture offset and scale, and passes each valid triangle to
 * EmitWrapped. There a triangle that spans several repetitions of the texture is cut by
 * ClipPolygon into one piece per repetition. The mesh is read afresh on each Collect.
 */
#include "engine/render/mesh_renderer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/render_module.hpp"

namespace engine {

ENGINE_REGISTER(MeshRenderer, "Engine.MeshRenderer", "Engine.Renderer");

void MeshRenderer::Reflect(ClassBuilder<MeshRenderer>& c) {
    c.AfterRead(&MeshRenderer::MergeMaterialField);
}

namespace {

DrawVertex Lerp(const DrawVertex& a, const DrawVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t,
            a.color + (b.color - a.color) * t};
}

// Clips a polygon to one side of an axis-aligned line in texture space.
void ClipPolygon(std::vector<DrawVertex>& poly, int axis, float bound, bool keepBelow,
                 std::vector<DrawVertex>& scratch) {
    // Walks the edges in order, keeping inside corners and adding a point wherever an edge crosses
    // the line. poly may come back with fewer than three corners, which callers must check;
    // scratch only lends its storage.
    scratch.clear();
    auto inside = [&](const DrawVertex& v) {
        float c = axis == 0 ? v.uv.x : v.uv.y;
        return keepBelow ? c <= bound : c >= bound;
    };
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const DrawVertex& a = poly[i];
        const DrawVertex& b = poly[(i + 1) % poly.size()];
        bool ia = inside(a), ib = inside(b);
        if (ia) scratch.push_back(a);
        if (ia != ib) {
            float ca = axis == 0 ? a.uv.x : a.uv.y, cb = axis == 0 ? b.uv.x : b.uv.y;
            // The divisor cannot be zero, since one end is inside and the other is not. With ca
            // 0.5, cb 1.5 and bound 1 the new point lies halfway, at t 0.5.
            scratch.push_back(Lerp(a, b, (bound - ca) / (cb - ca)));
        }
    }
    poly.swap(scratch);
}

// Emits a triangle whose texture coordinates may leave 0..1 as pieces that each lie in one
// repetition of the texture (the SDL renderer clamps texture coordinates).
void EmitWrapped(DrawList& list, const DrawVertex (&tri)[3]) {
    float u0 = std::min({tri[0].uv.x, tri[1].uv.x, tri[2].uv.x}),
          u1 = std::max({tri[0].uv.x, tri[1].uv.x, tri[2].uv.x});
    float v0 = std::min({tri[0].uv.y, tri[1].uv.y, tri[2].uv.y}),
          v1 = std::max({tri[0].uv.y, tri[1].uv.y, tri[2].uv.y});
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1))
        return;
    // Cells are whole repetitions: u from 0.2 to 2.5 gives limits 0 and 3, so three columns. The
    // max keeps one column when all corners share a whole number, such as u 1.
    float cu0 = std::floor(u0), cu1 = std::max(cu0 + 1, std::ceil(u1));
    float cv0 = std::floor(v0), cv1 = std::max(cv0 + 1, std::ceil(v1));
    auto emit = [&](const DrawVertex* p, std::size_t n, float du, float dv) {
        std::uint32_t first = 0;
        for (std::size_t i = 0; i < n; ++i) {
            DrawVertex v = p[i];
            // Shifts the piece back into the first repetition, so u 2.25 in cell 2 becomes 0.25.
            // The clamp absorbs rounding at cell edges and, for a triangle emitted uncut, flattens
            // whatever lies beyond its first cell.
            v.uv = {std::clamp(v.uv.x - du, 0.0f, 1.0f), std::clamp(v.uv.y - dv, 0.0f, 1.0f)};
            std::uint32_t idx = list.AddVertex(v);
            if (i == 0) first = idx;
        }
        // Fans the convex piece out from its first vertex: five corners give three triangles. This
        // relies on AddVertex handing out consecutive indices.
        for (std::size_t i = 1; i + 1 < n; ++i) {
            list.AddTriangle(first, first + static_cast<std::uint32_t>(i),
                             first + static_cast<std::uint32_t>(i + 1));
        }
    };
    constexpr float kMaxCells = 64;
    if ((cu1 - cu0) * (cv1 - cv0) >
        kMaxCells) {  // a texture squeezed that far shows as a smear anyway
        emit(tri, 3, cu0, cv0);
        return;
    }
    if (cu1 - cu0 <= 1 && cv1 - cv0 <= 1) {
        emit(tri, 3, cu0, cv0);
        return;
    }
    std::vector<DrawVertex> poly, scratch;
    for (float cu = cu0; cu < cu1; cu += 1) {
        for (float cv = cv0; cv < cv1; cv += 1) {
            poly.assign(tri, tri + 3);
            // Four cuts leave the part inside this cell. With fewer than three corners left there
            // is no area to draw, and the later cuts are skipped.
            ClipPolygon(poly, 0, cu, false, scratch);
            if (poly.size() >= 3) ClipPolygon(poly, 0, cu + 1, true, scratch);
            if (poly.size() >= 3) ClipPolygon(poly, 1, cv, false, scratch);
            if (poly.size() >= 3) ClipPolygon(poly, 1, cv + 1, true, scratch);
            if (poly.size() >= 3) emit(poly.data(), poly.size(), cu, cv);
        }
    }
}

}  // namespace

MeshFilter* MeshRenderer::Filter() const {
    return GetGameObject() != nullptr ? GetGameObject()->GetComponent<MeshFilter>() : nullptr;
}

Bounds MeshRenderer::LocalBounds() const {
    MeshFilter* f = Filter();
    if (f == nullptr || !f->SharedMesh()) return Bounds();
    return f->SharedMesh()->GetBounds();
}

// m must not be null, as it is read without a check. An empty submesh returns before BeginItem, so
// it opens no item.
void MeshRenderer::AddMesh(DrawContext& ctx, const Mesh& mesh, int submesh, const Material* m,
                           Color color, const Matrix3x4& localToWorld) {
    const std::vector<int>& tris = mesh.GetTriangles(submesh);
    if (tris.empty()) return;
    Style s = ResolveStyle(m, color, ctx);
    const Texture* tex =
        m->MainTexture() ? m->MainTexture().get() : RenderModule::Get().Textures().White().get();
    const Matrix3x4 M = localToWorld.After(ctx.space);
    // Scale and offset act before the vertical flip: v 0.25 with scale 2 and offset 0.1 becomes
    // 0.6, drawn at 0.4.
    const Vector2 off = m->MainTextureOffset(), scale = m->MainTextureScale();
    const auto& verts = mesh.Vertices();
    const auto& uv = mesh.Uv();
    const auto& colors = mesh.Colors();
    const std::size_t n = verts.size();

    BeginItem(ctx, m, tex, s);
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        DrawVertex tri[3];
        bool ok = true;
        for (int k = 0; k < 3; ++k) {
            int idx = tris[i + static_cast<std::size_t>(k)];
            if (idx < 0 || static_cast<std::size_t>(idx) >= n) {
                ok = false;  // vertices shrank after the triangles were set
                break;
            }
            Vector3 p = M.MultiplyPoint(verts[static_cast<std::size_t>(idx)]);
            Vector2 t = static_cast<std::size_t>(idx) < uv.size()
                            ? uv[static_cast<std::size_t>(idx)]
                            : Vector2();
            Color c = static_cast<std::size_t>(idx) < colors.size()
                          ? colors[static_cast<std::size_t>(idx)] * s.tint
                          : s.tint;
            if (s.lightSpot) {
                float l = LightAt(*s.effects, p);
                c = {c.r * l, c.g * l, c.b * l, c.a};
            }
            // Mesh coordinates count from the texture's bottom; drawing counts from its top.
            tri[k] = {p, {t.x * scale.x + off.x, 1.0f - (t.y * scale.y + off.y)}, c};
        }
        if (ok) EmitWrapped(*ctx.list, tri);
    }
    ctx.list->EndItem();
}

void MeshRenderer::Collect(DrawContext& ctx, const Matrix3x4& localToWorld) {
    MeshFilter* f = Filter();
    if (f == nullptr || !f->SharedMesh()) return;
    const Mesh& mesh = *f->SharedMesh();
    const int subs = mesh.SubMeshCount();
    if (subs == 0) return;
    const auto& mats = SharedMaterials();
    if (mats.empty()) {
        for (int i = 0; i < subs; ++i)
            AddMesh(ctx, mesh, i, MaterialAt(0, ctx), Color::White(), localToWorld);
        return;
    }
    // With 2 submeshes and 3 materials this draws submeshes 0, 1 and 1; with 3 submeshes and 2
    // materials the break ends the loop after 0 and 1.
    const int count = std::max(subs, static_cast<int>(mats.size()));
    for (int i = 0; i < count; ++i) {
        if (i >= static_cast<int>(mats.size())) break;  // submeshes without a material
        AddMesh(ctx, mesh, std::min(i, subs - 1), MaterialAt(static_cast<std::size_t>(i), ctx),
                Color::White(), localToWorld);
    }
}

}  // namespace engine
