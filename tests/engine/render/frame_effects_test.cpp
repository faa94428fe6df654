// Motion blur, render textures and overlays: what a frame shows beyond single renderers.

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/motion_blur.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_overlay.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace engine {
namespace {

using render_test::Describe;
using render_test::Near;
using render_test::PixelAt;

// The background is black so that a pixel nothing covers reads as zero and a half-blended white
// one as 0.5. The camera is returned because PixelAt needs it to turn a world point into a pixel.
Camera* AddCamera(testing::Harness& h) {
    GameObject* go = h.Create("Camera");
    go->SetTag("MainCamera");
    go->GetTransform()->SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->SetBackgroundColor(Color::Black());
    return cam;
}

// Moves a white dot between two frames and looks at both places: the one it left must keep a
// trail, and the one it reached must not be at full strength yet.
TEST(FrameEffects, MotionBlurBlendsWithThePastFrames) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(160, 120);
    Camera* cam = AddCamera(h);
    auto* blur = cam->GetGameObject()->AddComponent<MotionBlur>();
    blur->SetBlurAmount(0.5f);
    GameObject* dot = h.Create("Dot");
    dot->AddComponent<SpriteRenderer>()->SetSprite(Sprite::Placeholder({2, 2}, Color::White()));
    dot->GetTransform()->SetPosition({-3, 0, 0});
    // Must be on before the first step, as the frames are fetched with LastOffscreenFrame instead
    // of being rendered on request.
    RenderModule::Get().SetOffscreen(true);

    h.Step();
    dot->GetTransform()->SetPosition({3, 0, 0});
    h.Step();
    auto frame = RenderModule::Get().LastOffscreenFrame();
    ASSERT_NE(frame, nullptr);
    // With a blur of 0.5 both places come out equal. Where the dot was: 0.5 * 1 + 0.5 * 0 = 0.5;
    // where it is now: 0.5 * 0 + 0.5 * 1 = 0.5.
    Color trail = PixelAt(*frame, *cam, {-3, 0, 0}), now = PixelAt(*frame, *cam, {3, 0, 0});
    EXPECT_TRUE(Near(trail, Color(0.5f, 0.5f, 0.5f, 1), 0.03f)) << Describe(trail);
    EXPECT_TRUE(Near(now, Color(0.5f, 0.5f, 0.5f, 1), 0.03f)) << Describe(now);

    blur->SetEnabled(false);  // off: the next frame is sharp
    h.Step();
    frame = RenderModule::Get().LastOffscreenFrame();
    // The old position must be fully black at once, so no past frame may leak in after the effect
    // is switched off.
    EXPECT_TRUE(Near(PixelAt(*frame, *cam, {-3, 0, 0}), Color::Black()));
    EXPECT_TRUE(Near(PixelAt(*frame, *cam, {3, 0, 0}), Color::White()));
}

TEST(FrameEffects, RenderTextureShowsTheLatestFrameWrittenIntoIt) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(100, 100);
    Camera* cam = AddCamera(h);
    auto target = RenderTexture::Create(4, 4);
    GameObject* screen = h.Create("Screen");
    auto* filter = screen->AddComponent<MeshFilter>();
    filter->SetSharedMesh(Mesh::Primitive("Quad"));
    screen->GetTransform()->SetLocalScale({8, 8, 1});
    auto mat = Material::Create("Sprites/Default");
    // The material is given the texture once. Later writes go into the same texture object and
    // must show without it being set again.
    mat->SetMainTexture(target);
    screen->AddComponent<MeshRenderer>()->SetSharedMaterial(mat);

    // A 2 × 2 frame, scaled into the 4 × 4 texture: left column red, right column green.
    const std::uint8_t frame1[] = {255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    // Both rows of the frame are red then green, so the check depends on the columns only and not
    // on which row comes first.
    target->WriteFrame(frame1, 2, 2);
    auto shot = RenderModule::Get().RenderToTexture();
    EXPECT_TRUE(Near(PixelAt(*shot, *cam, {-2, 0, 0}), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(PixelAt(*shot, *cam, {2, 0, 0}), Color(0, 1, 0, 1)));

    std::vector<std::uint8_t> blue(4 * 4 * 4, 0);
    // Each pixel takes four bytes; setting the third and fourth gives opaque blue, and the rest
    // stay zero.
    for (std::size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
    target->WriteFrame(blue.data(), 4, 4);
    // Counts writes since creation, whatever their size: the 2 x 2 frame and the 4 x 4 one make
    // two.
    EXPECT_EQ(target->FramesWritten(), 2u);
    shot = RenderModule::Get().RenderToTexture();
    EXPECT_TRUE(Near(PixelAt(*shot, *cam, {-2, 0, 0}), Color(0, 0, 1, 1)));
}

// Draws a white square in the lower-left corner of the target, as the UI would.
class CornerOverlay : public RenderOverlay {
  public:
    // Overlay coordinates are pixels with y going up from the bottom edge, so a quad from (0, 0)
    // to (20, 20) is the lower-left corner.
    void DrawOverlay(DrawContext& ctx, int, int) override {
        auto tex = RenderModule::Get().Textures().White();
        Renderer::Style s;
        Material m;
        Renderer::BeginItem(ctx, &m, tex.get(), s);
        ctx.list->AddQuad({{0, 0, 0}, {0, 1}, Color::White()}, {{20, 0, 0}, {1, 1}, Color::White()},
                          {{20, 20, 0}, {1, 0}, Color::White()},
                          {{0, 20, 0}, {0, 0}, Color::White()});
        ctx.list->EndItem();
    }
};

TEST(FrameEffects, OverlaysDrawOverTheWorldInPixels) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(100, 100);
    AddCamera(h);
    GameObject* wall = h.Create("Wall");
    auto* r = wall->AddComponent<SpriteRenderer>();
    r->SetSprite(Sprite::Placeholder({20, 20}, Color(1, 0, 0, 1)));
    // Even a high sorting order must not lift a world sprite above an overlay, because overlays
    // are drawn after the world.
    r->SetSortingOrder(1000);
    CornerOverlay overlay;
    RenderModule::Get().AddOverlay(&overlay);
    auto shot = RenderModule::Get().RenderToTexture();
    RenderModule::Get().RemoveOverlay(&overlay);
    // GetPixel counts rows from the top, so in a 100-pixel-high image row 89 is 10 pixels above
    // the bottom row and falls inside the square. The centre pixel lies outside it and keeps the
    // wall's red.
    EXPECT_TRUE(Near(shot->GetPixel(10, 89), Color::White())) << Describe(shot->GetPixel(10, 89));
    EXPECT_TRUE(Near(shot->GetPixel(50, 50), Color(1, 0, 0, 1)));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Draws a renderer in its own space mapped to pixels, the way the HUD draws particles under a
// UI transform: one unit of its space is twenty pixels, the origin at pixel (20, 20).
class HudOverlay : public RenderOverlay {
  public:
    // Keeps a plain pointer without owning the renderer, so the renderer's object has to outlive
    // the overlay's last draw.
    explicit HudOverlay(Renderer* r) : renderer_(r) {}
    void DrawOverlay(DrawContext& ctx, int, int) override {
        // Applied after the renderer's own transform: an object at (2, 0) lands on pixel (20 + 2 *
        // 20, 20 + 0 * 20) = (60, 20).
        ctx.space = Matrix3x4::TRS({20, 20, 0}, Quaternion::Identity(), {20, 20, 1});
        renderer_->Collect(ctx, Matrix3x4::LocalToWorld(renderer_->GetTransform()));
    }

  private:
    Renderer* renderer_;
};

TEST(FrameEffects, ParticlesDrawnByAnOverlayStayOutOfTheWorldPass) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(100, 100);
    Camera* cam = AddCamera(h);
    GameObject* go = h.Create("Hit effect");
    go->GetTransform()->SetPosition({2, 0, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    // With no emission over time and no shape to spread the start positions, the single Emit below
    // gives one particle right at the object's origin, so its pixel is known exactly.
    ps->Emission().rateOverTime = 0;
    ps->Main().startSize = 1;
    ps->Main().startColor = Color(0, 1, 0, 1);
    ps->Shape().enabled = false;
    ps->Emit(1);
    // Without this the world pass would draw the particle too, and the check for black at its
    // world position would fail.
    ps->SetDrawnByOverlay(true);
    HudOverlay overlay(ps);
    RenderModule::Get().AddOverlay(&overlay);
    auto shot = RenderModule::Get().RenderToTexture();
    RenderModule::Get().RemoveOverlay(&overlay);
    // At (2, 0) in its space: pixel (60, 20) from the lower left; nothing at its world place.
    EXPECT_TRUE(Near(shot->GetPixel(60, 79), Color(0, 1, 0, 1)))
        << Describe(shot->GetPixel(60, 79));
    EXPECT_TRUE(Near(PixelAt(*shot, *cam, {2, 0, 0}), Color::Black()));
}

}  // namespace
}  // namespace engine
