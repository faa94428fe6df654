// The commands a frame is built into: the order items are drawn in and the triangles each
// draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_overlay.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

// At 200 x 100 a size of 10 shows x from -20 to 20. The sprites of the ordering test run from -15
// to at most -15 + 0.3 * 89 = 11.7, so none is left out for being off screen.
void AddCamera(testing::Harness& h) {
    GameObject* go = h.Create("Camera");
    go->SetTag("MainCamera");
    go->GetTransform()->SetPosition({0, 0, -10});
    go->AddComponent<Camera>()->SetOrthographicSize(10);
}

struct OrderCase {
    const char* what;
    int sprites;
    int orders;  // distinct orders in layer
};

// Rebuilds the expected order with a plain stable sort and compares it with the order read back
// from the frame's index buffer, so the renderer's own sorting is checked against a simple model.
TEST(FrameCommands, ItemsFollowOrderInLayerThenDistanceThenSceneOrder) {
    const OrderCase cases[] = {
        {"a few orders, with ties", 12, 4},
        {"more orders than one frame usually has", 60, 60},
        {"many orders, with ties", 90, 40},
    };
    for (const auto& c : cases) {
        testing::Harness h;
        h.GetEngine().SetScreenSize(200, 100);
        AddCamera(h);
        struct Placed {
            int index, order;
            float z;
        };
        std::vector<Placed> placed;
        for (int i = 0; i < c.sprites; ++i) {
            GameObject* go = h.Create("Sprite");
            // Gives z values from -2 to 2 that don't follow creation order: i = 1 gives 7 % 5 - 2
            // = 0 and i = 2 gives 14 % 5 - 2 = 2.
            const float z = static_cast<float>(i * 7 % 5) - 2;
            go->GetTransform()->SetPosition({-15 + 0.3f * static_cast<float>(i), 0, z});
            auto* r = go->AddComponent<SpriteRenderer>();
            r->SetSprite(Sprite::Placeholder({0.25f, 0.25f}, Color::White()));
            // The red byte of its vertices tells the sprite.
            r->SetColor(Color(static_cast<float>(i) / 255.0f, 1, 1, 1));
            // 37 shares no factor with 4, 60 or 40, so every order turns up, scattered over the
            // sprites. With 40 orders, sprites i and i + 40 get the same order and also the same
            // z, since 7 * 40 divides by 5; only scene order can then separate them.
            const int order = (i * 37) % c.orders - c.orders / 2;
            r->SetSortingOrder(order);
            placed.push_back({i, order, z});
        }
        // The sort must be stable: sprites equal in order and z keep the order they were created
        // in, which is the last rule being tested.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            if (a.order != b.order) return a.order < b.order;
            return a.z > b.z;  // farther first
        });
        std::vector<int> expected;
        for (const Placed& p : placed) expected.push_back(p.index);

        const FrameCommands& f = RenderModule::Get().Submit(200, 100);
        std::vector<int> drawn;
        // Each sprite is one quad of six indices, so every sixth index leads to a corner of the
        // next sprite drawn. Its red byte is the sprite's number, which stays below 256 as the
        // largest case has 90 sprites.
        for (std::size_t k = 0; k < f.indices.size(); k += 6) {
            drawn.push_back(f.vertices[static_cast<std::size_t>(f.indices[k])].r);
        }
        EXPECT_EQ(drawn, expected) << c.what;
    }
}

// One item of quads with a triangle fan between them, and one of three quads.
class MixedOverlay : public RenderOverlay {
  public:
    // Both items use the same material, texture and style, so they can share a draw command. Each
    // BeginItem is closed by EndItem before the next one starts.
    void DrawOverlay(DrawContext& ctx, int, int) override {
        auto tex = RenderModule::Get().Textures().White();
        Renderer::Style s;
        Material m;
        const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        auto quad = [&](float x) {
            const Vector3 corners[4] = {{x, 0, 0}, {x + 4, 0, 0}, {x + 4, 4, 0}, {x, 4, 0}};
            ctx.list->AddQuad(corners, uv, Color::White());
        };
        Renderer::BeginItem(ctx, &m, tex.get(), s);
        quad(0);
        // The triangle's vertices are added singly between two quads, so the list has to switch
        // from quads to loose triangles and back within one item.
        const std::uint32_t a = ctx.list->AddVertex({{10, 0, 0}, {0, 0}, Color::White()});
        const std::uint32_t b = ctx.list->AddVertex({{14, 0, 0}, {1, 0}, Color::White()});
        const std::uint32_t c = ctx.list->AddVertex({{12, 4, 0}, {0, 1}, Color::White()});
        ctx.list->AddTriangle(a, b, c);
        quad(20);
        ctx.list->EndItem();
        Renderer::BeginItem(ctx, &m, tex.get(), s);
        quad(30);
        quad(40);
        quad(50);
        ctx.list->EndItem();
    }
};

TEST(FrameCommands, QuadsAndTrianglesOfAnItemKeepTheirCorners) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(100, 100);
    MixedOverlay overlay;
    RenderModule::Get().AddOverlay(&overlay);
    const FrameCommands& f = RenderModule::Get().Submit(100, 100);
    // The overlay lives on this test's stack, so it is taken out before the test ends. The frame
    // is still read afterwards.
    RenderModule::Get().RemoveOverlay(&overlay);

    const std::vector<int> expected = {
        0,  1,  2,  0,  2,  3,                                                   // quad
        4,  5,  6,                                                               // triangle
        7,  8,  9,  7,  9,  10,                                                  // quad
        11, 12, 13, 11, 13, 14, 15, 16, 17, 15, 17, 18, 19, 20, 21, 19, 21, 22,  // three quads
    };
    EXPECT_EQ(std::vector<int>(f.indices.begin(), f.indices.end()), expected);
    // The first item has 4 + 3 + 4 = 11 vertices and the second 3 * 4 = 12, which makes 23. The
    // check stops the test on failure because the lines below index into the vertices.
    ASSERT_EQ(f.vertices.size(), 23u);
    EXPECT_FLOAT_EQ(f.vertices[4].x, 10);
    EXPECT_FLOAT_EQ(f.vertices[7].x, 20);
    // The last quad starts at vertex 11 + 2 * 4 = 19, so its first corner must have x = 50.
    EXPECT_FLOAT_EQ(f.vertices[19].x, 50);
    ASSERT_EQ(f.commands.size(), 1u);  // one texture, one run of triangles
    EXPECT_EQ(f.commands[0].indexCount, expected.size());
}

}  // namespace
}  // namespace engine
