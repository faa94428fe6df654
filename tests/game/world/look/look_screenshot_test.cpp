// Frames drawn offscreen and read by pixel: the parallax layers, the darkness, the water surface
// and a line along its spline.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tilemap/tilemap_renderer.hpp"
#include "game/player/fsm_character_control.hpp"
#include "game/world/bezier_spline.hpp"
#include "game/world/camera_follow_square.hpp"
#include "game/world/look/background.hpp"
#include "game/world/look/bezier_line_render.hpp"
#include "game/world/look/dark_wood_darkness.hpp"
#include "game/world/look/water_mesh_deformer.hpp"
#include "tests/engine/render/render_test_support.hpp"
#include "tests/game/world/look/look_fixture.hpp"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::render_test::Describe;
using engine::render_test::Near;
using engine::render_test::PixelAt;

constexpr int kWidth = 320, kHeight = 180;
constexpr float kSize = 5;
// The view is 2 * kSize = 10 units high, so one unit is 180 / 10 = 18 pixels and the frame is
// about 17.8 units wide.
constexpr float kPixelsPerUnit = kHeight / (2 * kSize);
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kSky{0.5f, 0.7f, 0.9f, 1};

// A flat-coloured sprite that the tests can find by its colour. Larger orders draw on top, so the
// bars stay visible over the sky.
engine::SpriteRenderer* Sprite(GameObject* go, Vector2 size, Color c, int order) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->SetSprite(engine::Sprite::Placeholder(size, c));
    r->SetSortingOrder(order);
    return r;
}

// The first column from the left whose middle pixel is `c`, or -1.
int ColumnOf(const engine::Texture& frame, Color c) {
    // Scanning from the left along the middle row finds the left edge of a bar, not its centre;
    // callers add half the bar's width.
    for (int x = 0; x < frame.Width(); ++x)
        if (Near(frame.GetPixel(x, frame.Height() / 2), c, 0.05f)) return x;
    return -1;
}

TEST(LookScreenshotTest, ParallaxLayersMoveAtTheirFactorsWhenTheCameraMoves) {
    engine::testing::Harness h;
    h.GetEngine().SetScreenSize(kWidth, kHeight);
    look_test::MakeMap(h, 100, 20);
    GameObject* cam = h.Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->SetActive(false);
    cam->GetTransform()->SetPosition({30, 8, -10});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(kSize);
    camera->SetBackgroundColor(Color::Black());
    // The test places the camera itself, and the expected columns hold only if the follow
    // component leaves it there.
    cam->AddComponent<game::CameraFollowSquare>()->MovementBlocked = true;
    auto* background = cam->AddComponent<game::Background>();
    // The sky (factor 0, 40 wide: the sweep runs over x 20 .. 79) with a green mark 3 units
    // left of its centre; a red bar at factor 1 and a blue one at factor 0.5.
    GameObject* sky = h.Create("Sky");
    Sprite(sky, {40, 30}, kSky, -30);
    GameObject* mark = h.Create("Sky mark");
    mark->GetTransform()->SetParent(sky->GetTransform());
    mark->GetTransform()->SetLocalPosition({-3, 0, 0});
    Sprite(mark, {0.5f, 30}, kGreen, -29);
    GameObject* near = h.Create("Near");
    Sprite(near, {0.5f, 30}, kRed, -10);
    GameObject* mid = h.Create("Mid");
    Sprite(mid, {0.5f, 30}, kBlue, -20);
    // A layer and its factor are matched by their index in two separate lists, so they are pushed
    // in pairs.
    for (auto [layer, factor] : {std::pair{sky, 0.0f}, {near, 1.0f}, {mid, 0.5f}}) {
        background->Backgrounds.Items().push_back(layer->GetTransform());
        background->ParallaxScales.Items().push_back(factor);
    }
    cam->SetActive(true);

    // Where the formula puts a layer of factor f, on screen, with the camera at c.
    const float quarterW = kSize * kWidth / kHeight / 2;
    auto expectedColumn = [&](float c, float f, float offset) {
        // r is the distance to the right end of the sweep divided by the distance to the left end,
        // and ox slides from +quarterW to -quarterW as the camera crosses it. At c = 30, r is 4.9,
        // ox about 2.94 and the near bar's centre about column 213; at c = 60 they are 0.475,
        // -1.58 and about 131.5. c must not be 20, where r would divide by zero.
        const float r = (79 - c) / (c - 20);
        const float ox = (-quarterW + r * quarterW) / (r + 1);
        return (ox * f + offset) * kPixelsPerUnit + kWidth / 2.0f;
    };
    std::vector<std::vector<int>> columns;
    for (float c : {30.0f, 60.0f}) {
        cam->GetTransform()->SetPosition({c, 8, -10});
        h.Step();
        auto frame = engine::RenderModule::Get().RenderToTexture(kWidth, kHeight);
        ASSERT_NE(frame, nullptr);
        const std::vector<int> at = {ColumnOf(*frame, kRed), ColumnOf(*frame, kBlue),
                                     ColumnOf(*frame, kGreen)};
        // The bars are 0.5 units wide, so 0.25 units, or 4.5 pixels, turns the left edge into the
        // centre that the formula describes. The 1.5 pixel tolerance covers rounding to whole
        // columns.
        EXPECT_NEAR(at[0] + 0.25f * kPixelsPerUnit, expectedColumn(c, 1, 0), 1.5f);
        EXPECT_NEAR(at[1] + 0.25f * kPixelsPerUnit, expectedColumn(c, 0.5f, 0), 1.5f);
        EXPECT_NEAR(at[2] + 0.25f * kPixelsPerUnit, expectedColumn(c, 0, -3), 1.5f);
        columns.push_back(at);
    }
    // Against the playfield the near bar moved farthest, the mid one half as far and the sky
    // kept its place on screen.
    const int nearMoved = columns[1][0] - columns[0][0];
    const int midMoved = columns[1][1] - columns[0][1];
    EXPECT_LT(nearMoved, 0);
    EXPECT_NEAR(midMoved, nearMoved / 2.0f, 1.5f);
    // Exact equality works because factor 0 removes the camera's position from the formula, and
    // the mark moves with the sky as its child.
    EXPECT_EQ(columns[1][2], columns[0][2]);
}

TEST(LookScreenshotTest, TheDarknessLightsTheTilesAroundTheHeroOnly) {
    engine::testing::Harness h;
    h.GetEngine().SetScreenSize(kWidth, kHeight);
    std::vector<Vector2> ground;
    // The ground fills the lower three rows across the whole map, so the points read below lie on
    // tiles. The background is black as well, and an empty cell would look just like an unlit
    // tile.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 3; ++y)
            ground.push_back({static_cast<float>(x), static_cast<float>(y)});
    engine::Tilemap* map = look_test::MakeMap(h, 20, 6, ground);
    auto* renderer = map->GetGameObject()->AddComponent<engine::TilemapRenderer>();
    auto material = engine::Material::Create("Sprites/Default");
    material->SetFloat("_LightRadius", 2);
    material->SetFloat("_LightFalloff", 4);
    renderer->SetMaterial(material);
    map->GetGameObject()->AddComponent<game::DarkWoodDarkness>();
    engine::Camera* cam = look_test::MakeCamera(h, {10, 3}, kSize);
    cam->SetBackgroundColor(Color::Black());
    auto* hero = h.Create("Hero")->AddComponent<game::FSMCharacterControl>();
    GameObject* body = h.Create("Body bone");
    body->GetTransform()->SetPosition({5, 3.5f, 0});
    // The light is centred on this bone and not on the hero's own object, which is why moving the
    // bone alone is enough later in the test.
    hero->BodyBoneTransform = body->GetTransform();
    h.Step();

    auto frame = engine::RenderModule::Get().RenderToTexture(kWidth, kHeight);
    const Color tile = engine::TextureLibrary::PlaceholderColorFor("plain");
    // The three points are tile centres at distances of about 1.1, 2.7 and 10.7 from the bone at
    // (5, 3.5): inside the light radius of 2, just beyond it, and far outside.
    const Color lit = PixelAt(*frame, *cam, {5.5f, 2.5f, 0});
    const Color dusk = PixelAt(*frame, *cam, {7.5f, 2.5f, 0});
    const Color dark = PixelAt(*frame, *cam, {15.5f, 1.5f, 0});
    EXPECT_TRUE(Near(lit, tile, 0.06f)) << Describe(lit) << " " << Describe(tile);
    EXPECT_TRUE(Near(dark, Color::Black(), 0.02f)) << Describe(dark);
    EXPECT_GT(dusk.r + dusk.g + dusk.b, dark.r + dark.g + dark.b);
    EXPECT_LT(dusk.r + dusk.g + dusk.b, lit.r + lit.g + lit.b);

    // The light goes with the hero.
    body->GetTransform()->SetPosition({15, 3.5f, 0});
    h.Step();
    frame = engine::RenderModule::Get().RenderToTexture(kWidth, kHeight);
    // The bone is now at (15, 3.5), so the two ends swap roles: this tile is about 1.1 away, and
    // the one that was lit is about 9.6 away.
    EXPECT_TRUE(Near(PixelAt(*frame, *cam, {15.5f, 2.5f, 0}), tile, 0.06f));
    EXPECT_TRUE(Near(PixelAt(*frame, *cam, {5.5f, 2.5f, 0}), Color::Black(), 0.02f));
}

TEST(LookScreenshotTest, TheWaterSurfaceRipplesAlongItsTopEdge) {
    engine::testing::Harness h;
    h.GetEngine().SetScreenSize(kWidth, kHeight);
    h.SetFrameDelta(0.05f);
    engine::Camera* cam = look_test::MakeCamera(h, {5, 0}, kSize);
    cam->SetBackgroundColor(Color::Black());
    // The mesh lies in its y-z plane (y along the surface, z up); the object's rotation stands
    // it in the level's plane, as the level files place their water.
    GameObject* go = h.Create("Water");
    go->SetActive(false);
    go->GetTransform()->SetLocalRotation(engine::Quaternion(-0.5f, -0.5f, -0.5f, 0.5f));
    // The wave formula below is written in world x and y, so the test stops here if the rotation
    // does not turn local y into world x and local z into world y.
    ASSERT_LT(Vector3::Distance(go->GetTransform()->TransformPoint({0, 1, 0}), {1, 0, 0}), 1e-4f);
    ASSERT_LT(Vector3::Distance(go->GetTransform()->TransformPoint({0, 0, 1}), {0, 1, 0}), 1e-4f);
    auto mesh = engine::Mesh::Create();
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const int columns = 40;
    // Each column adds a bottom vertex with an even index and a surface vertex with an odd one,
    // 0.25 units apart along the surface. The last column closes the final quad and starts none,
    // so 41 columns give 82 vertices and 80 triangles. Column 3, for example, has a = 6 and adds
    // 6, 7, 8 and 8, 7, 9.
    for (int i = 0; i <= columns; ++i) {
        const float y = 10.0f * static_cast<float>(i) / columns;
        vertices.push_back({0, y, -2});
        vertices.push_back({0, y, 0});
        if (i < columns) {
            const int a = 2 * i;
            triangles.insert(triangles.end(), {a, a + 1, a + 2, a + 2, a + 1, a + 3});
        }
    }
    mesh->SetVertices(vertices);
    mesh->SetColors(std::vector<Color>(vertices.size(), kBlue));
    mesh->SetTriangles(triangles);
    go->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(engine::Material::Create("Unlit/Color"));
    auto* water = go->AddComponent<game::WaterMeshDeformer>();
    // With these values the surface is expected at 0.5 * (1 + sin(x - 4t)), between 0 and 1 in
    // world y.
    water->Wideness = 1;
    water->Speed = 4;
    water->HeightCoefficient = 0.5f;
    go->SetActive(true);

    // The height of the water's top edge at world x, read from the frame (world units).
    auto surface = [&](const engine::Texture& frame, float x) {
        // Steps down one pixel at a time from above the highest crest, so the first blue pixel is
        // the top edge. If none is found, -9 lies far outside the wave's range and fails the
        // height checks.
        for (float y = 1.5f; y > -1.5f; y -= 1 / kPixelsPerUnit)
            if (Near(PixelAt(frame, *cam, {x, y, 0}), kBlue, 0.05f)) return y;
        return -9.0f;
    };
    h.Step();
    auto first = engine::RenderModule::Get().RenderToTexture(kWidth, kHeight);
    // The time is read before stepping on, because it has to belong to the frame just drawn.
    const float t1 = engine::Time::GameTime();
    // Eight frames of 0.05 s move the wave's phase by 4 * 0.4 = 1.6 radians, enough to change the
    // height clearly at most positions.
    h.Step(8);
    auto second = engine::RenderModule::Get().RenderToTexture(kWidth, kHeight);
    const float t2 = engine::Time::GameTime();
    int moved = 0;
    for (float x : {1.0f, 3.0f, 5.0f, 7.0f, 9.0f}) {
        SCOPED_TRACE(x);
        const float a = surface(*first, x), b = surface(*second, x);
        EXPECT_NEAR(a, 0.5f * (1 + std::sin(x - 4 * t1)), 0.1f);
        EXPECT_NEAR(b, 0.5f * (1 + std::sin(x - 4 * t2)), 0.1f);
        if (std::fabs(a - b) > 0.1f) ++moved;
    }
    // Not all five points need to move: one whose two phases lie evenly on either side of a crest
    // or trough has the same height in both frames.
    EXPECT_GE(moved, 3);
    // Below the surface it is water, throughout.
    EXPECT_TRUE(Near(PixelAt(*second, *cam, {5, -1.5f, 0}), kBlue, 0.05f));
}

TEST(LookScreenshotTest, ALineMeshFollowsItsSpline) {
    engine::testing::Harness h;
    h.GetEngine().SetScreenSize(kWidth, kHeight);
    engine::Camera* cam = look_test::MakeCamera(h, {3, 0}, kSize);
    cam->SetBackgroundColor(Color::Black());
    GameObject* go = h.Create("Line");
    go->SetActive(false);
    go->GetTransform()->SetPosition({0, -1, 0});
    auto* spline = go->AddComponent<game::BezierSpline>();
    // The points are local to the object, which sits at y = -1. The curve peaks at local (3, 3),
    // so its top appears at world (3, 2), well inside the 10 unit high view.
    spline->points.Items() = {{0, 0, 0}, {1, 4, 0}, {5, 4, 0}, {6, 0, 0}};
    auto* line = go->AddComponent<game::BezierLineRender>();
    auto material = engine::Material::Create("Unlit/Color");
    material->SetColor("_Color", kRed);
    line->Materials.Items().push_back(material);
    go->SetActive(true);
    h.Step();

    auto frame = engine::RenderModule::Get().RenderToTexture(kWidth, kHeight);
    // Takes seven samples from t = 0.05 to 0.95, which keeps clear of the two ends of the strip.
    for (float t = 0.05f; t < 1; t += 0.15f) {
        SCOPED_TRACE(t);
        const Vector3 p = spline->GetPoint(t);
        EXPECT_TRUE(Near(PixelAt(*frame, *cam, p), kRed, 0.05f))
            << Describe(PixelAt(*frame, *cam, p));
        // The strip is 0.2 wide: half a unit off the curve is background.
        const Vector3 across = Vector3(-spline->GetDirection(t).y, spline->GetDirection(t).x, 0);
        // The direction turned by a quarter gives the way across the strip. Half a unit out is 0.4
        // beyond the strip's edge, about 7 pixels, so the reading doesn't touch its border.
        EXPECT_TRUE(Near(PixelAt(*frame, *cam, p + across * 0.5f), Color::Black(), 0.05f));
    }
}

}  // namespace
