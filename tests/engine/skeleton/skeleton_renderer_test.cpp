// Skeletons drawn offscreen through their renderer, checked by pixel.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "engine/skeleton/skeleton_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "tests/engine/render/render_test_support.hpp"

namespace engine {
namespace {

using render_test::Describe;
using render_test::Near;
using render_test::PixelAt;
using render_test::TempDirectory;

// A green box with a blue dot drawn over it, a grey image, an image that is missing, and a
// black box whose slot has a red dark tint.
const char* kBoxes = R"({
  "skeleton": {"name": "boxes"},
  "bones": [
    {"name": "root"},
    {"name": "a", "parent": "root", "x": -3},
    {"name": "b", "parent": "root"},
    {"name": "c", "parent": "root", "x": 3},
    {"name": "d", "parent": "root", "y": 3}
  ],
  "slots": [
    {"name": "green", "bone": "a", "attachment": "box"},
    {"name": "dot", "bone": "a", "attachment": "dot"},
    {"name": "img", "bone": "b", "attachment": "img"},
    {"name": "missing", "bone": "c", "attachment": "img"},
    {"name": "tinted", "bone": "d", "attachment": "box", "dark": [1, 0, 0]}
  ],
  "skins": {"default": {
    "green": {"box": {"width": 2, "height": 2, "color": "#00ff00ff"}},
    "dot": {"dot": {"width": 0.5, "height": 0.5, "color": "#0000ffff"}},
    "img": {"img": {"image": "Test/Grey", "width": 2, "height": 2}},
    "missing": {"img": {"image": "Test/Missing", "width": 2, "height": 2}},
    "tinted": {"box": {"width": 1, "height": 1, "color": "#000000ff"}}
  }}
})";

// The camera sits over the origin with a half height of 5, so the 240-pixel-high frame shows 10
// units at 24 pixels each, and the 0.5-unit dot of kBoxes is 12 pixels wide. The asset name
// "boxes" finds the resource that SetUp registers as "skeletons/boxes".
const char* kScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"class": "Engine.Camera", "fields": {"orthographicSize": 5, "backgroundColor": [0, 0, 0, 1]}}]},
  {"id": "actor", "name": "Actor",
   "components": [{"class": "Engine.SkeletonAnimation", "fields": {"skeletonDataAsset": "boxes"}},
                  {"class": "Engine.SkeletonRenderer"}]}
]})";

// Both the fill of Grey.png and the colour expected from it, so the two cannot drift apart.
const Color kGrey(0.5f, 0.5f, 0.5f, 1);

struct Probe {
    const char* what;
    Vector3 at;
};
// Each point singles out one thing: x = -3.7 lies in the green box (-4 to -2) but outside the dot
// (-3.25 to -2.75), and (0, -3) is below all the boxes. Colours are matched to probes by index, so
// a new probe needs a colour in each Expect call and a new count where a test checks for 6.
const Probe kProbes[] = {{"green box", {-3.7f, 0, 0}},   {"dot over the box", {-3, 0, 0}},
                         {"grey image", {0, 0, 0}},      {"missing image", {3, 0, 0}},
                         {"dark-tinted box", {0, 3, 0}}, {"background", {0, -3, 0}}};

class SkeletonRendererTest : public ::testing::Test {
  protected:
    // A failed ASSERT in SetUp keeps gtest from running the test body, so the tests can use
    // renderer_ without checking it.
    void SetUp() override {
        auto file = assets_.Path() / "sprites" / "Test" / "Grey.png";
        std::filesystem::create_directories(file.parent_path());
        auto t = Texture::Create(8, 8);
        t->Fill(kGrey);
        ASSERT_TRUE(t->SavePng(file.string()));
        testing::Harness::Options options;
        options.assetsDirectory = assets_.Path().string();
        h_ = std::make_unique<testing::Harness>(options);
        h_->GetEngine().SetScreenSize(320, 240);
        // Registered before the scene loads, because the scene's SkeletonAnimation names it.
        h_->AddResource("skeletons/boxes", kBoxes);
        h_->LoadSceneFromString("Skeletons", kScene);
        h_->Step();
        renderer_ = GameObject::Find("Actor")->GetComponent<SkeletonRenderer>();
        ASSERT_NE(renderer_, nullptr);
    }

    // The colours under the probes in a frame drawn now.
    std::vector<Color> Frame() {
        // gtest's fatal assertions need a function returning void, so a failed render is passed on
        // as an empty list; the size check in Expect then stops before anything is indexed.
        auto frame = RenderModule::Get().RenderToTexture();
        std::vector<Color> out;
        if (!frame) return out;
        for (const Probe& p : kProbes) out.push_back(PixelAt(*frame, *Camera::Main(), p.at));
        return out;
    }

    void Expect(const std::vector<Color>& expected) {
        auto got = Frame();
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(Near(got[i], expected[i])) << kProbes[i].what << ": " << Describe(got[i])
                                                   << " expected " << Describe(expected[i]);
    }

    // Members are destroyed in reverse order, so the harness goes before the directory it was
    // given.
    TempDirectory assets_;
    std::unique_ptr<testing::Harness> h_;
    // Not owned: it is a component of the scene's Actor.
    SkeletonRenderer* renderer_ = nullptr;
};

TEST_F(SkeletonRendererTest, AttachmentsShowWhereTheirBonesAreInDrawOrder) {
    const Color hue = TextureLibrary::PlaceholderColorFor("Test/Missing");
    // In probe order. The dot's slot comes after the box's, so blue covers green. The black box
    // turns red through its slot's dark tint alone.
    Expect({Color(0, 1, 0, 1), Color(0, 0, 1, 1), kGrey, hue, Color(1, 0, 0, 1), Color::Black()});
    // Scripts reach it as the object's mesh renderer; it sees the skeleton's extent.
    EXPECT_EQ(GameObject::Find("Actor")->GetComponent<MeshRenderer>(), renderer_);
    EXPECT_TRUE(renderer_->IsVisible());
    Bounds b = renderer_->GetBounds();
    // The left edge is the green box's (-3 - 1), the right edge the missing image's (3 + 1) and
    // the top the tinted box's (3 + 0.5). An image that cannot be found still counts with its
    // declared size.
    EXPECT_NEAR(b.Min().x, -4, 1e-4);
    EXPECT_NEAR(b.Max().x, 4, 1e-4);
    EXPECT_NEAR(b.Max().y, 3.5f, 1e-4);
    // The missing image is the one problem reported, once.
    Frame();
    // Expect drew one frame and the call above a second, so a report per draw would leave two
    // entries.
    ASSERT_EQ(h_->Log().Entries().size(), 1u);
    EXPECT_NE(h_->Log().Entries()[0].text.find("Test/Missing"), std::string::npos);
}

TEST_F(SkeletonRendererTest, BoundsFollowTheObjectsSkeletonAsItIsReplaced) {
    GameObject* actor = GameObject::Find("Actor");
    const Bounds full = renderer_->GetBounds();
    EXPECT_NEAR(full.Max().x, 4, 1e-4);
    // Without a skeleton: an empty box at the object.
    engine::Destroy(actor->GetComponent<SkeletonAnimation>());
    // Asked before a step has run since Destroy: the renderer has to notice at once that its
    // skeleton is gone.
    EXPECT_EQ(renderer_->GetBounds().extents, Vector3::Zero());
    h_->Step();
    EXPECT_EQ(renderer_->GetBounds().extents, Vector3::Zero());
    EXPECT_FALSE(renderer_->IsVisible());
    // A new one is seen at once.
    auto* again = actor->AddComponent<SkeletonAnimation>();
    ASSERT_TRUE(again->SetSkeletonDataAsset("boxes"));
    // Again before a step. The same data in the same setup pose gives the same numbers, so exact
    // comparison is enough.
    const Bounds b = renderer_->GetBounds();
    EXPECT_EQ(b.center.x, full.center.x);
    EXPECT_EQ(b.extents.x, full.extents.x);
    EXPECT_EQ(b.extents.y, full.extents.y);
    h_->Step();
    EXPECT_TRUE(renderer_->IsVisible());
}

TEST_F(SkeletonRendererTest, MaterialColourFadesAndBlackPaintsWhite) {
    const Color hue = TextureLibrary::PlaceholderColorFor("Test/Missing");
    // Over opaque black, alpha 0.5 leaves half of each channel and a result alpha of 1. Where the
    // dot lies, the box first leaves green 0.5; the dot then halves that to 0.25 and adds blue
    // 0.5.
    renderer_->GetMaterial()->SetColor("_Color", Color(1, 1, 1, 0.5f));
    auto half = [](Color c) { return Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1); };
    // The half-faded dot lets half of the half-faded box through.
    Expect({half(Color(0, 1, 0, 1)), Color(0, 0.25f, 0.5f, 1), half(kGrey), half(hue),
            half(Color(1, 0, 0, 1)), Color::Black()});

    renderer_->GetMaterial()->SetColor("_Color", Color::White());
    // A white "_Black" lifts whatever is drawn to white, whatever its own colour; the background
    // probe stays black because nothing is drawn there.
    renderer_->GetMaterial()->SetColor("_Black", Color::White());
    const Color w = Color::White();
    Expect({w, w, w, w, w, Color::Black()});
}

TEST_F(SkeletonRendererTest, MaterialSetByCodeStaysInUse) {
    auto flash = Material::Create("Sprites/Default");
    renderer_->SetMaterial(flash);
    h_->Step(3);  // animating frames do not swap it back
    ASSERT_EQ(renderer_->SharedMaterial(), flash);
    flash->SetColor("_Color", Color(1, 0, 0, 1));
    auto got = Frame();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_TRUE(Near(got[0], Color::Black())) << Describe(got[0]);  // green × red
    // Grey times red keeps 0.5 in red only. Unlike the black of the first probe, this cannot be
    // mistaken for the background, so it shows the skeleton is still drawn.
    EXPECT_TRUE(Near(got[2], Color(0.5f, 0, 0, 1))) << Describe(got[2]);
}

}  // namespace
}  // namespace engine
