/*
 * Checks mesh data by direct calls, then draws meshes through the whole engine and reads single
 * pixels back. The drawing tests share a small scene whose empty strip they fill with vertices,
 * triangles and materials before rendering to a texture. Points to check are given in world units
 * and turned into pixels through the main camera.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace engine {
namespace {

using render_test::Describe;
using render_test::Near;
using render_test::PixelAt;

TEST(Mesh, TrianglesAreCheckedAndBoundsAndNormalsRecomputed) {
    testing::Harness h;
    auto m = Mesh::Create();
    m->SetVertices({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    // Four vertices allow indices 0 to 3, so 4 is refused; the next call fails because two indices
    // make no whole triangle. Each refusal adds one log entry.
    EXPECT_FALSE(m->SetTriangles({0, 1, 4}));
    EXPECT_FALSE(m->SetTriangles({0, 1}));
    EXPECT_EQ(h.Log().Entries().size(), 2u);
    ASSERT_TRUE(m->SetTriangles({0, 1, 2, 0, 2, 3}));
    // The second argument picks the submesh. Submesh 0 keeps its six indices, and Triangles()
    // returns both together: 6 + 3 = 9.
    ASSERT_TRUE(m->SetTriangles({1, 2, 3}, 1));
    EXPECT_EQ(m->SubMeshCount(), 2);
    EXPECT_EQ(m->Triangles().size(), 9u);
    m->RecalculateBounds();
    // x runs from 0 to 2 and y from 0 to 1; extents are half the size.
    EXPECT_EQ(m->GetBounds().center, Vector3(1, 0.5f, 0));
    EXPECT_EQ(m->GetBounds().extents, Vector3(1, 0.5f, 0));
    m->RecalculateNormals();
    // For triangle 0, 1, 2 the edges (2, 0, 0) and (2, 1, 0) have the cross product (0, 0, 2),
    // which normalises to +z.
    for (const Vector3& n : m->Normals()) EXPECT_EQ(n, Vector3(0, 0, 1));

    // Each object's own mesh is a copy; the shared one stays as it was.
    GameObject* a = h.Create("A");
    auto* filter = a->AddComponent<MeshFilter>();
    filter->SetSharedMesh(m);
    auto own = filter->GetMesh();
    EXPECT_NE(own, m);
    EXPECT_EQ(filter->GetMesh(), own);
    own->SetVertices({{5, 5, 5}});
    EXPECT_EQ(m->Vertices()[0], Vector3(0, 0, 0));

    std::string error;
    EXPECT_EQ(Mesh::FromJson(nlohmann::json::parse(
                                 R"({"vertices": [[0, 0, 0], [1, 0]], "triangles": [0, 1, 5]})"),
                             &error),
              nullptr);
    EXPECT_EQ(error, "bad \"triangles\"");
    ASSERT_NE(Mesh::Primitive("Plane"), nullptr);
    EXPECT_EQ(Mesh::Primitive("Plane")->VertexCount(), 121);
}

// A camera, and a mesh renderer whose materials and mesh the test sets.
struct MeshScene {
    // Holds the engine and its scene; the two pointers below are borrowed from that scene.
    testing::Harness h;
    MeshFilter* filter;
    MeshRenderer* renderer;
    MeshScene() {
        h.GetEngine().SetScreenSize(200, 100);
        h.LoadSceneFromString("Mesh", R"({"objects": [
          {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
           "components": [{"class": "Engine.Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
          {"name": "Strip", "components": [{"class": "Engine.MeshFilter"}, {"class": "Engine.MeshRenderer"}]}]})");
        filter = GameObject::Find("Strip")->GetComponent<MeshFilter>();
        renderer = GameObject::Find("Strip")->GetComponent<MeshRenderer>();
    }
};

TEST(MeshRenderer, ExtraMaterialsDrawTheLastSubmeshAgain) {
    MeshScene s;
    auto mesh = s.filter->GetMesh();
    mesh->SetVertices({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}});
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
    mesh->RecalculateBounds();
    auto red = Material::Create("Sprites/Default");
    red->SetColor("_Color", Color(1, 0, 0, 1));
    auto blueHalf = Material::Create("Sprites/Default");
    blueHalf->SetColor("_Color", Color(0, 0, 1, 0.5f));
    // One submesh, two materials: red fills the quad, then half-transparent blue goes over it,
    // giving 0.5 red + 0.5 blue. In the other order the opaque red would hide the blue.
    s.renderer->SetSharedMaterials({red, blueHalf});
    auto frame = RenderModule::Get().RenderToTexture();
    Color c = PixelAt(*frame, *Camera::Main(), {0, 0, 0});
    EXPECT_TRUE(Near(c, Color(0.5f, 0, 0.5f, 1))) << Describe(c);
}

TEST(MeshRenderer, TextureRepeatsAndScrollsWithTheOffset) {
    MeshScene s;
    // Left half blue, right half yellow.
    auto tex = Texture::Create(8, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 8; ++x)
            tex->SetPixel(x, y, x < 4 ? Color(0, 0, 1, 1) : Color(1, 1, 0, 1));
    }
    auto mat = Material::Create("Sprites/Default");
    mat->SetMainTexture(tex);
    s.renderer->SetSharedMaterial(mat);
    // A strip from x −4 to 4 with u from 0 to 2: the texture twice.
    auto mesh = s.filter->GetMesh();
    mesh->SetVertices({{-4, -1, 0}, {4, -1, 0}, {4, 1, 0}, {-4, 1, 0}});
    mesh->SetUv({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
    mesh->RecalculateBounds();
    const Color blue(0, 0, 1, 1), yellow(1, 1, 0, 1);
    auto bands = [&](std::initializer_list<Color> expected) {
        // Rendered anew on each call, so that a change made to the material in between shows.
        auto frame = RenderModule::Get().RenderToTexture();
        // u is (x + 4) / 4, so the samples have u 0.125, 0.625, 1.125 and 1.625. Past 1 the
        // texture repeats: 1.125 reads as 0.125, blue again.
        float x = -3.5f;
        for (Color e : expected) {
            Color c = PixelAt(*frame, *Camera::Main(), {x, 0, 0});
            EXPECT_TRUE(Near(c, e)) << "at x " << x << ": " << Describe(c);
            x += 2;
        }
    };
    bands({blue, yellow, blue, yellow});
    mat->SetMainTextureOffset({0.5f, 0});  // a steady scroll moves the bands by a quarter
    // At x −3.5 the offset gives u 0.125 + 0.5 = 0.625, in the yellow half.
    bands({yellow, blue, yellow, blue});
}

}  // namespace
}  // namespace engine
