// Frames rendered offscreen with the software renderer, written as PNG and checked by pixel.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/testing/harness.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace engine {
namespace {

using render_test::Describe;
using render_test::Near;
using render_test::PixelAt;
using render_test::TempDirectory;

constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kYellow{1, 1, 0, 1};

// A 20 × 20 image: left half blue, right half yellow.
void WriteTwoColourPng(const std::filesystem::path& file) {
    // The fresh directory has no sprites/Test folder yet, so the whole chain is made first.
    std::filesystem::create_directories(file.parent_path());
    auto t = Texture::Create(20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) t->SetPixel(x, y, x < 10 ? kBlue : kYellow);
    }
    // A failed ASSERT leaves only this helper, not the test that called it; it also requires the
    // helper to return void.
    ASSERT_TRUE(t->SavePng(file.string()));
}

// At 320 × 240 with orthographicSize 5 the view is 10 units high, 24 pixels per unit, and reaches
// about 6.67 to each side. The parts are spaced so that none overlaps another and the origin stays
// empty. The burst does not depend on chance at its centre: particles start within 0.2 of it,
// stand still and are 0.8 wide, so each one covers it.
const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"class": "Engine.Camera", "fields": {"orthographicSize": 5, "backgroundColor": [0, 0, 0, 1]}}]},
  {"id": "missing", "name": "Missing art", "position": [-5, 3, 0],
   "components": [{"class": "Engine.SpriteRenderer", "fields": {"sprite": {"path": "Nope/Missing", "size": [2, 2]}}}]},
  {"id": "tinted", "name": "Tinted", "position": [-1.5, 3, 0],
   "components": [{"class": "Engine.SpriteRenderer", "fields": {
      "sprite": {"size": [2, 2], "color": "#ffffff"},
      "material": {"shader": "Sprites/Default", "properties": {"_Color": [1, 0, 0, 1]}}}}]},
  {"id": "art", "name": "Art", "position": [2, 3, 0],
   "components": [{"class": "Engine.SpriteRenderer", "fields": {"sprite": {"path": "Test/TwoColour", "pixelsPerUnit": 10}}}]},
  {"id": "mesh", "name": "Strip", "position": [0, 0, 0],
   "components": [{"class": "Engine.MeshFilter"}, {"class": "Engine.MeshRenderer"}]},
  {"id": "burst", "name": "Burst", "position": [-4, -3, 0],
   "components": [{"class": "Engine.ParticleSystem", "fields": {
      "main": {"duration": 1, "loop": false, "startLifetime": 10, "startSpeed": 0, "startSize": 0.8,
               "startColor": [0, 1, 0, 1]},
      "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 30}]},
      "shape": {"shapeType": "Circle", "radius": 0.2}}}]}
]})";

TEST(OffscreenRender, SmallSceneShowsEachPartWhereItBelongs) {
    // Declared before the harness, so it is destroyed after it and the images stay on disk as long
    // as the engine runs.
    TempDirectory assets;
    // The scene asks for "Test/TwoColour"; the lookup adds the sprites folder in front and the
    // extension behind.
    WriteTwoColourPng(assets.Path() / "sprites" / "Test" / "TwoColour.png");
    testing::Harness::Options options;
    options.assetsDirectory = assets.Path().string();
    testing::Harness h(options);
    h.GetEngine().SetScreenSize(320, 240);
    h.LoadSceneFromString("Offscreen", kScene);

    // A mesh built at run time: a quad from (2, −3) to (5, −1) in magenta.
    auto mesh = GameObject::Find("Strip")->GetComponent<MeshFilter>()->GetMesh();
    mesh->SetVertices({{2, -3, 0}, {5, -3, 0}, {5, -1, 0}, {2, -1, 0}});
    // One colour per vertex. The scene gives this renderer no material, so the magenta comes from
    // the vertices alone.
    mesh->SetColors(std::vector<Color>(4, Color(1, 0, 1, 1)));
    ASSERT_TRUE(mesh->SetTriangles({0, 1, 2, 0, 2, 3}));
    mesh->RecalculateBounds();

    h.Step();  // the burst goes off
    TempDirectory out;
    const auto png = (out.Path() / "frame.png").string();
    // The frame goes to disk and back, so the checks below also cover writing and reading the PNG.
    ASSERT_TRUE(RenderModule::Get().RenderToPng(png));
    auto frame = Texture::Load(png);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->Width(), 320);
    ASSERT_EQ(frame->Height(), 240);
    // PixelAt projects with the camera as it is now, so the camera must not move between the
    // render and the checks.
    const Camera& cam = *Camera::Main();

    Color missing = PixelAt(*frame, cam, {-5, 3, 0});
    // The placeholder's colour follows from the sprite's path, so the expected value is asked for
    // with the same path as in the scene.
    EXPECT_TRUE(Near(missing, TextureLibrary::PlaceholderColorFor("Nope/Missing")))
        << Describe(missing);
    // The placeholder keeps its 2 × 2 size: inside at 0.8 from the centre, background at 1.2.
    EXPECT_FALSE(Near(PixelAt(*frame, cam, {-5.8f, 3.8f, 0}), Color::Black()));
    // The view ends near −6.67, so −6.2 is still inside the picture and shows real background.
    EXPECT_TRUE(Near(PixelAt(*frame, cam, {-6.2f, 3, 0}), Color::Black()));

    // This sprite has no path, only a size and white; the material's _Color turns it red.
    Color tinted = PixelAt(*frame, cam, {-1.5f, 3, 0});
    EXPECT_TRUE(Near(tinted, Color::Red())) << Describe(tinted);
    // 20 pixels at 10 per unit make the sprite 2 units wide, from x 1 to 3, with the colours
    // meeting at 2. The samples lie half a unit to either side.
    Color left = PixelAt(*frame, cam, {1.5f, 3, 0}), right = PixelAt(*frame, cam, {2.5f, 3, 0});
    EXPECT_TRUE(Near(left, kBlue)) << Describe(left);
    EXPECT_TRUE(Near(right, kYellow)) << Describe(right);
    Color strip = PixelAt(*frame, cam, {3.5f, -2, 0});
    EXPECT_TRUE(Near(strip, Color(1, 0, 1, 1))) << Describe(strip);
    Color burst = PixelAt(*frame, cam, {-4, -3, 0});
    // A wider tolerance than elsewhere, for a point where many particles are drawn over each
    // other.
    EXPECT_TRUE(Near(burst, Color(0, 1, 0, 1), 0.1f)) << Describe(burst);
    EXPECT_TRUE(Near(PixelAt(*frame, cam, {0, 0, 0}), Color::Black()));
    // Nothing of the scene was reported as a problem but the missing file.
    ASSERT_EQ(h.Log().Entries().size(), 1u) << h.Log().Entries()[0].text;
}

TEST(OffscreenRender, MissingAndDamagedImagesLogOnceAndKeepTheirSize) {
    TempDirectory assets;
    // A PNG whose header declares 200 × 100 pixels and whose data is cut off.
    std::filesystem::create_directories(assets.Path() / "sprites");
    {
        auto t = Texture::Create(200, 100);
        t->Fill(kBlue);
        ASSERT_TRUE(t->SavePng((assets.Path() / "sprites" / "Whole.png").string()));
        std::filesystem::copy_file(assets.Path() / "sprites" / "Whole.png",
                                   assets.Path() / "sprites" / "Cut.png");
        // 40 bytes keep the 8-byte PNG signature and the 25-byte header chunk, which holds width
        // and height, but no complete image data.
        std::filesystem::resize_file(assets.Path() / "sprites" / "Cut.png", 40);
    }
    testing::Harness::Options options;
    options.assetsDirectory = assets.Path().string();
    testing::Harness h(options);
    // With and without the extension it is the same image, so the second load adds no log line.
    auto cut1 = Sprite::Load("Cut");
    auto cut2 = Sprite::Load("Cut.png");
    auto gone = Sprite::Load("Gone");
    auto outside = Sprite::Load("../escape");

    EXPECT_TRUE(cut1->IsPlaceholder());
    EXPECT_EQ(cut1->Size(), Vector2(2, 1));  // 200 × 100 pixels at 100 per unit
    EXPECT_EQ(cut2->Size(), Vector2(2, 1));
    EXPECT_TRUE(gone->IsPlaceholder());
    // With no file there is no header to take a size from, so the placeholder falls back to 1 × 1.
    EXPECT_EQ(gone->Size(), Vector2(1, 1));
    EXPECT_TRUE(outside->IsPlaceholder());
    // The intact file loads from the same folder, which shows that the lookup works and that Cut
    // fails because of its data.
    EXPECT_FALSE(Sprite::Load("Whole")->IsPlaceholder());

    // Lines come in the order of the loads: Cut, Gone, then the path that climbs out.
    std::vector<std::string> lines = h.Log().Lines();
    ASSERT_EQ(lines.size(), 3u);  // one per bad image, however often it is used
    EXPECT_NE(lines[0].find("Sprite \"Cut\": cannot read"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("drawing a placeholder"), std::string::npos);
    EXPECT_NE(lines[1].find("Sprite \"Gone\""), std::string::npos);
    EXPECT_EQ(lines[2], "Sprite \"../escape\" leaves the assets folder; drawing a placeholder");
}

}  // namespace
}  // namespace engine
