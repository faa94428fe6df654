// Canvas layout: anchors, pivots, scaling with the screen, and the rect transform kept in step
// with the object's Transform.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/rect_transform_utility.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace engine {
namespace {

using ui_test::MakeRect;

// Compares each axis on its own, so a failure names the axis. The reported line is the one in
// here, not the caller's.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// The rectangle of a rect transform in screen pixels: lower-left and upper-right corners.
std::pair<Vector2, Vector2> ScreenRect(const RectTransform* rt) {
    // The local rectangle is measured from the pivot, so its lower-left corner is usually
    // negative. Only two opposite corners are converted, which describes the result fully as long
    // as the rectangle is not rotated.
    const Matrix3x4 m = rt->LocalToScreen();
    const Rect r = rt->GetRect();
    const Vector3 a = m.MultiplyPoint({r.x, r.y, 0});
    const Vector3 b = m.MultiplyPoint({r.x + r.width, r.y + r.height, 0});
    return {{a.x, a.y}, {b.x, b.y}};
}

// One engine with a single root canvas. The harness owns the objects, so the canvas pointer is
// valid only as long as this struct lives.
struct Screen {
    testing::Harness h;
    Canvas* canvas;
    // The screen size is set before the canvas exists, so its first layout already uses it.
    explicit Screen(int w = 800, int ht = 600) {
        h.GetEngine().SetScreenSize(w, ht);
        GameObject* go = h.Create("Canvas");
        canvas = go->AddComponent<Canvas>();
    }
    Transform* Root() { return canvas->GetTransform(); }
};

TEST(CanvasLayout, AnchorsAndPivotPlaceTheRectangleAndFollowTheScreen) {
    Screen s;
    // Pinned to the upper-right corner, 10 in and 20 down; and one stretched with a margin.
    auto* corner =
        MakeRect(s.Root(), "Corner", {-10, -20}, {100, 50}, {1, 1})->GetComponent<RectTransform>();
    // With the pivot in the upper-right corner, the offset places that corner: 800 - 10 = 790 and
    // 600 - 20 = 580. The rectangle then extends 100 left and 50 down from there.
    corner->SetPivot({1, 1});
    GameObject* stretched = MakeRect(s.Root(), "Stretched", {0, 0}, {-40, -20});
    auto* st = stretched->GetComponent<RectTransform>();
    // Once the anchors span the whole parent, the size given above is added to the parent's size:
    // 800 - 40 = 760 and 600 - 20 = 580.
    st->SetAnchorMin({0, 0});
    st->SetAnchorMax({1, 1});
    s.h.Step();

    auto [lo, hi] = ScreenRect(corner);
    EXPECT_NEAR(lo.x, 690, 0.01f);
    EXPECT_NEAR(lo.y, 530, 0.01f);
    EXPECT_NEAR(hi.x, 790, 0.01f);
    EXPECT_NEAR(hi.y, 580, 0.01f);
    // Overlay canvases put world units on screen pixels: the pivot is where the object is.
    ExpectNear(corner->Position(), {790, 580, 0});
    EXPECT_NEAR(st->RectSize().x, 760, 0.01f);
    EXPECT_NEAR(st->RectSize().y, 580, 0.01f);

    // Only the screen changes here. The anchored position must stay at -10 while the corner moves
    // to 1000 - 10 = 990 and 500 - 20 = 480.
    s.h.GetEngine().SetScreenSize(1000, 500);
    s.h.Step();
    std::tie(lo, hi) = ScreenRect(corner);
    EXPECT_NEAR(hi.x, 990, 0.01f);
    EXPECT_NEAR(hi.y, 480, 0.01f);
    EXPECT_NEAR(corner->AnchoredPosition().x, -10, 1e-4f);
    EXPECT_NEAR(st->RectSize().x, 960, 0.01f);
    EXPECT_NEAR(st->RectSize().y, 480, 0.01f);
}

// The child's anchor is 100 right of the panel's centre at (500, 300). The quarter turn makes that
// 100 up and the scale 200, so the child lands on (500, 500).
TEST(CanvasLayout, NestedRectanglesRotateAndScaleWithTheirTransforms) {
    Screen s;
    GameObject* panel = MakeRect(s.Root(), "Panel", {100, 0}, {200, 200});
    GameObject* child = MakeRect(panel->GetTransform(), "Child", {0, 0}, {20, 20}, {1, 0.5f});
    panel->GetTransform()->SetLocalEulerAngles({0, 0, 90});
    panel->GetTransform()->SetLocalScale({2, 2, 1});
    s.h.Step();
    // The child sits at the panel's right edge (100 from its centre), turned up and doubled.
    ExpectNear(child->GetTransform()->Position(), {400 + 100, 300 + 200, 0});
    auto* rt = child->GetComponent<RectTransform>();
    Vector2 local;
    // The way back undoes each step: the offset (-10, 4) turned back by 90 degrees is (4, 10), and
    // halved it is (2, 5).
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {500 - 10, 500 + 4}, local));
    EXPECT_NEAR(local.x, 2, 1e-3f);
    EXPECT_NEAR(local.y, 5, 1e-3f);
    // The child's 20 units are doubled on screen, so it covers 480 to 520 on both axes. That takes
    // in (495, 515) but not (530, 500).
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {495, 515}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {530, 500}));
}

// The item is anchored to the panel's lower-left corner, which lies at (400 - 100, 300 - 50) =
// (300, 250).
TEST(CanvasLayout, TransformMovesAreReadBackIntoTheAnchoredPosition) {
    Screen s;
    GameObject* panel = MakeRect(s.Root(), "Panel", {0, 0}, {200, 100});
    GameObject* item = MakeRect(panel->GetTransform(), "Item", {5, 5}, {10, 10}, {0, 0});
    auto* rt = item->GetComponent<RectTransform>();
    s.h.Step();
    ExpectNear(item->GetTransform()->Position(), {400 - 100 + 5, 300 - 50 + 5, 0});

    // A world placement (as the tutorial puts its prompt on a target) becomes the anchored one.
    item->GetTransform()->SetPosition({420, 310, 0});
    // Read before any step, so the conversion cannot wait for the next layout: 420 - 300 = 120 and
    // 310 - 250 = 60.
    EXPECT_NEAR(rt->AnchoredPosition().x, 120, 1e-3f);
    EXPECT_NEAR(rt->AnchoredPosition().y, 60, 1e-3f);
    // The layout pass must keep the new placement and not put the item back where it was.
    s.h.Step();
    ExpectNear(item->GetTransform()->Position(), {420, 310, 0});

    // Re-parenting keeps the world position.
    GameObject* other = MakeRect(s.Root(), "Other", {-200, 0}, {100, 100});
    item->GetTransform()->SetParent(other->GetTransform(), true);
    s.h.Step();
    ExpectNear(item->GetTransform()->Position(), {420, 310, 0});
    // The new parent's lower-left corner is at x = 400 - 200 - 50 = 150, so the same world
    // position now means an offset of 270.
    EXPECT_NEAR(rt->AnchoredPosition().x, 420 - (400 - 200 - 50), 1e-3f);

    // The anchored position set from code moves the Transform at once; z stays its own.
    rt->SetAnchoredPosition3D({1, 2, -3});
    // A local position is measured from the parent's pivot at its centre, while the anchor is the
    // corner 50 left and 50 down of it.
    ExpectNear(item->GetTransform()->LocalPosition(), {-50 + 1, -50 + 2, -3});
    EXPECT_NEAR(rt->AnchoredPosition3D().z, -3, 1e-6f);
}

// In the scaling mode, the width and height ratios are blended as a product of powers: match 0
// uses the width only, match 1 the height only.
TEST(CanvasLayout, ScalerWorksOutPixelsPerUnitFromTheReferenceResolution) {
    struct Case {
        CanvasScaleMode mode;
        float match;
        int width, height;
        float expected;
    };
    // At 3840 by 540 the ratios are 2 and 0.5, and halfway between them the factor is sqrt(2 *
    // 0.5) = 1, where a plain average would give 1.25. The constant mode gives 1.5 and ignores the
    // screen.
    const Case cases[] = {
        {CanvasScaleMode::ScaleWithScreenSize, 0, 960, 540, 0.5f},
        {CanvasScaleMode::ScaleWithScreenSize, 0, 1920, 540, 1.0f},
        {CanvasScaleMode::ScaleWithScreenSize, 1, 1920, 540, 0.5f},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 1920, 540, std::sqrt(0.5f)},
        {CanvasScaleMode::ScaleWithScreenSize, 0.5f, 3840, 540, 1.0f},
        {CanvasScaleMode::ConstantPixelSize, 0, 3840, 540, 1.5f},
    };
    Screen s;
    auto* scaler = s.canvas->GetGameObject()->AddComponent<CanvasScaler>();
    scaler->SetReferenceResolution({1920, 1080});
    scaler->SetScaleFactor(1.5f);
    GameObject* corner = MakeRect(s.Root(), "Corner", {0, 0}, {10, 10}, {1, 1});
    // The scaler is shared by all cases, so each one sets both mode and match and nothing carries
    // over from the case before.
    for (const Case& c : cases) {
        scaler->SetUiScaleMode(c.mode);
        scaler->SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler->ComputeScaleFactor(c.width, c.height), c.expected, 1e-4f);
        s.h.GetEngine().SetScreenSize(c.width, c.height);
        s.h.Step();
        EXPECT_NEAR(s.canvas->ScaleFactor(), c.expected, 1e-4f);
        // The canvas measures itself in scaled units, so a screen 960 pixels wide at factor 0.5 is
        // 1920 units wide.
        EXPECT_NEAR(s.canvas->Size().x, c.width / c.expected, 0.01f);
        // Whatever the scale, the corner anchor stays on the screen's corner.
        ExpectNear(corner->GetTransform()->Position(), {float(c.width), float(c.height), 0}, 0.02f);
        // Canvas points start at the lower-left corner, so the middle of the bottom edge maps to
        // half the width and 0.
        const Vector2 p = s.canvas->ScreenToCanvasPoint({float(c.width) / 2, 0});
        EXPECT_NEAR(p.x, s.canvas->Size().x / 2, 0.01f);
        EXPECT_NEAR(p.y, 0, 0.01f);
    }
    // A reference of zero would mean dividing by zero, so the factor falls back to 1.
    scaler->SetReferenceResolution({0, 0});
    scaler->SetUiScaleMode(CanvasScaleMode::ScaleWithScreenSize);
    EXPECT_EQ(scaler->ComputeScaleFactor(800, 600), 1.0f);
}

// An orthographic size of 5 is half the view's height, and the 2:1 screen makes half the width 10.
// The canvas plane is 10 in front of a camera at z = -10, which puts it at z = 0.
TEST(CanvasLayout, CameraModeCanvasSharesTheCameraWorld) {
    Screen s(800, 400);
    GameObject* camGo = s.h.Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->GetTransform()->SetPosition({3, 2, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographicSize(5);
    // No camera is handed to the canvas, so it has to find the tagged one by itself.
    s.canvas->SetRenderMode(CanvasRenderMode::ScreenSpaceCamera);
    s.canvas->SetPlaneDistance(10);
    GameObject* centre = MakeRect(s.Root(), "Centre", {0, 0}, {10, 10});
    GameObject* corner = MakeRect(s.Root(), "Corner", {0, 0}, {10, 10}, {1, 1});
    s.h.Step();
    ExpectNear(centre->GetTransform()->Position(), {3, 2, 0});
    ExpectNear(corner->GetTransform()->Position(), {3 + 10, 2 + 5, 0});
    // A screen point turned into the world by the camera lands on the UI object under it.
    const Vector3 w = cam->ScreenToWorldPoint({800, 400, 10});
    EXPECT_NEAR(w.x, 13, 0.01f);
    EXPECT_NEAR(w.y, 7, 0.01f);
    EXPECT_NEAR(s.canvas->WorldToScreenPoint({13, 7, 0}).x, 800, 0.01f);

    // The canvas follows its camera.
    camGo->GetTransform()->SetPosition({-1, 0, -10});
    s.h.Step();
    ExpectNear(centre->GetTransform()->Position(), {-1, 0, 0});
}

TEST(CanvasLayout, ImagesTakeTheirSpritesNativeSize) {
    Screen s;
    Image* image = ui_test::MakeImage(s.Root(), "Icon", {0, 0}, {10, 10}, Color::White());
    auto* rt = image->GetRectTransform();
    // Starts with the anchors apart, since a stretched rectangle would add 0.6 * 800 = 480 to its
    // width. Taking the native size must bring them together first.
    rt->SetAnchorMin({0.2f, 0.3f});
    rt->SetAnchorMax({0.8f, 0.9f});
    image->SetSprite(Sprite::Create(Texture::Create(64, 32), Rect(), {0.5f, 0.5f}, 50));
    image->SetNativeSize();
    EXPECT_EQ(rt->AnchorMax(), rt->AnchorMin());
    // 64 pixels at 50 per unit are 1.28 units, and the canvas counts 100 for each unit, which
    // gives 128.
    EXPECT_NEAR(rt->RectSize().x, 128, 1e-3f);
    EXPECT_NEAR(rt->RectSize().y, 64, 1e-3f);
}

TEST(CanvasLayout, SwitchedOffObjectsComponentsAndCanvasesAreNotDrawn) {
    Screen s;
    // Reads the list afresh on each call, so the same helper serves before and after the switches.
    auto names = [&] {
        std::vector<std::string> out;
        for (const auto& e : s.canvas->Elements()) out.push_back(e.graphic->Name());
        return out;
    };
    Image* shown = ui_test::MakeImage(s.Root(), "Shown", {0, 0}, {10, 10}, Color::White());
    Image* hidden = ui_test::MakeImage(s.Root(), "Hidden", {0, 0}, {10, 10}, Color::White());
    ui_test::MakeImage(hidden->GetTransform(), "UnderHidden", {0, 0}, {10, 10}, Color::White());
    Image* off = ui_test::MakeImage(s.Root(), "Off", {0, 0}, {10, 10}, Color::White());
    ui_test::MakeImage(off->GetTransform(), "UnderOff", {0, 0}, {10, 10}, Color::White());
    GameObject* sub = ui_test::MakeRect(s.Root(), "Sub", {0, 0}, {10, 10});
    auto* nested = sub->AddComponent<Canvas>();
    ui_test::MakeImage(sub->GetTransform(), "InSub", {0, 0}, {10, 10}, Color::White());
    ui_test::MakeImage(shown->GetTransform(), "Child", {0, 0}, {10, 10}, Color::White());
    s.h.Step();
    // Parents come before their children and siblings follow in order, so "Child" is second
    // although it was made last. The nested canvas adds its image to the root's list.
    EXPECT_EQ(names(), (std::vector<std::string>{"Shown", "Child", "Hidden", "UnderHidden", "Off",
                                                 "UnderOff", "InSub"}));
    // The three switches reach differently far: an inactive object takes its whole subtree out, a
    // disabled image only itself, and a disabled nested canvas everything drawn under it.
    hidden->GetGameObject()->SetActive(false);
    off->SetEnabled(false);
    nested->SetEnabled(false);
    s.h.Step();
    EXPECT_EQ(names(), (std::vector<std::string>{"Shown", "Child", "UnderOff"}));
    // Being switched off does not turn the nested canvas into a root, because it still sits under
    // another canvas.
    EXPECT_FALSE(nested->IsRootCanvas());
}

}  // namespace
}  // namespace engine
