// UI frames drawn offscreen, written as PNG, read back and checked by pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/material.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/render_module.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_effects.hpp"
#include "engine/ui/ui_module.hpp"
#include "tests/engine/render/render_test_support.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace engine {
namespace {

using render_test::TempDirectory;
using ui_test::Describe;
using ui_test::LitPixels;
using ui_test::Near;
using ui_test::PixelAt;

// Opaque colours the probes compare against. kBlack is also the clear colour of kCamera, so
// expecting it means that nothing was drawn at that point.
constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

// One scene object without the list around it: each scene string adds its own opening before it
// and either more objects or the closing brackets after it. An orthographic size of 5 is half the
// view height, so 10 world units fill the screen from bottom to top.
const char* kCamera = R"(
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"class": "Engine.Camera", "fields": {"orthographicSize": 5, "backgroundColor": [0, 0, 0, 1]}}]})";

// A panel on a canvas laid out for 800 × 600 that scales with the screen, width and height
// counting half each: a radial fill, a horizontal fill, a text, a button and a slider at 0.25.
std::string PanelScene() {
    // The first literal is wrapped in std::string because two character pointers cannot be added.
    // Positions in the scene are offsets from the parent's centre with y upwards; the objects
    // anchored from 0 to 1 with a zero sizeDelta stretch over their parent.
    return std::string(R"({"objects": [)") + kCamera + R"(,
  {"id": "canvas", "name": "Canvas", "components": [
     {"class": "Engine.Canvas"},
     {"class": "Engine.CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize",
        "referenceResolution": [800, 600], "matchWidthOrHeight": 0.5}}]},
  {"id": "fill", "name": "Radial", "parent": "canvas", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [-200, 100], "sizeDelta": [200, 200]}},
     {"class": "Engine.Image", "fields": {"color": [1, 0, 0, 1], "type": "Filled", "fillMethod": "Radial360",
        "fillAmount": 0.5, "fillOrigin": 0}}]},
  {"id": "bar", "name": "Bar", "parent": "canvas", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [150, 100], "sizeDelta": [200, 40]}},
     {"class": "Engine.Image", "fields": {"color": [0, 1, 0, 1], "type": "Filled", "fillMethod": "Horizontal",
        "fillAmount": 0.5}}]},
  {"id": "label", "name": "Label", "parent": "canvas", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [0, -20], "sizeDelta": [300, 60]}},
     {"class": "Engine.Text", "fields": {"text": "Score 123", "fontSize": 40, "alignment": "MiddleCenter"}}]},
  {"id": "button", "name": "Button", "parent": "canvas", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [-200, -150], "sizeDelta": [160, 60]}},
     {"class": "Engine.Image", "fields": {"color": [0, 0, 1, 1]}},
     {"class": "Engine.Button"}]},
  {"id": "caption", "name": "Caption", "parent": "button", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
     {"class": "Engine.Text", "fields": {"text": "OK", "fontSize": 30, "color": [1, 1, 0, 1],
        "alignment": "MiddleCenter", "raycastTarget": false}}]},
  {"id": "slider", "name": "Slider", "parent": "canvas", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [150, -150], "sizeDelta": [200, 20]}},
     {"class": "Engine.Image", "fields": {"color": [0.5, 0.5, 0.5, 1]}},
     {"class": "Engine.Slider", "fields": {"value": 0.25, "fillRect": {"ref": "sliderFill"}}}]},
  {"id": "area", "name": "Fill Area", "parent": "slider", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}]},
  {"id": "sliderFill", "name": "Fill", "parent": "area", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
     {"class": "Engine.Image"}]}
]})";
}

// Renders a frame at the screen size to a PNG and reads it back.
std::shared_ptr<Texture> Screenshot(const TempDirectory& dir, const std::string& name) {
    // A failed render gives null, so callers have to assert on the result before they read pixels.
    // The directory belongs to the caller and must still exist while the file is written and
    // loaded.
    const auto png = (dir.Path() / name).string();
    if (!RenderModule::Get().RenderToPng(png)) return nullptr;
    return Texture::Load(png);
}

// The bright columns of a frame within a screen rectangle: [first, last].
std::pair<int, int> LitColumns(const Texture& frame, Rect r) {
    // Start values that any lit column replaces. With nothing lit the result is {1 << 30, -1}, so
    // last < first marks the empty case, and a width computed from it would be hugely negative.
    int first = 1 << 30, last = -1;
    // Both ends are cut to whole pixels and the right one is left out: x = 250 with width 300
    // checks columns 250 to 549.
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        // Each column is tested as a strip one pixel wide over the full height of r, so a single
        // bright pixel anywhere in it is enough.
        if (LitPixels(frame, {static_cast<float>(x), r.y, 1, r.height}) > 0) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    }
    return {first, last};
}

// Loads the panel once and then resizes the screen under it, so the second round also shows that a
// canvas already laid out follows a new size. The same probes, given in reference units, have to
// hold at both sizes.
TEST(UiRender, PanelScalesWithTheScreenAsConfigured) {
    TempDirectory out;
    testing::Harness h;
    h.LoadSceneFromString("Panel", PanelScene());

    struct Size {
        int width, height;
        // The factor expected of the scaler, worked out here on its own and not read from the
        // canvas, so that a wrong scale in the engine cannot agree with itself.
        float scale;  // 2^((log2(w/800) + log2(h/600)) / 2)
    };
    // With match 0.5 the factor is the geometric mean of both ratios: 1600/800 = 2 and 900/600 =
    // 1.5 give the square root of 3, about 1.73. The two ratios differ, so a scaler that used the
    // width or the height alone would miss the probes.
    const Size sizes[] = {{800, 600, 1.0f}, {1600, 900, std::sqrt(2.0f * 1.5f)}};
    // Filled in one entry per size and compared after the loop.
    float textWidths[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Size& s = sizes[i];
        // Names the screen size in the message of any check that fails in this round, since both
        // rounds run the same lines.
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        h.GetEngine().SetScreenSize(s.width, s.height);
        h.Step();
        // A file name for each size, so the second frame does not overwrite the first.
        auto frame = Screenshot(out, "panel" + std::to_string(i) + ".png");
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->Width(), s.width);
        // A point of the canvas (reference units from its centre) on the screen.
        auto at = [&](float x, float y) {
            // The origin is the screen's centre. For example (-250, 100) becomes (150, 400) at 800
            // × 600 and about (367, 623) at 1600 × 900. Dividing by 2.0f keeps the half pixel of
            // an odd size.
            return Vector2{s.width / 2.0f + x * s.scale, s.height / 2.0f + y * s.scale};
        };
        struct Probe {
            float x, y;
            Color expected;
        };
        // Each element is probed inside and just outside its edges. The bar is centred at 150 and
        // 200 wide, so it spans 50 to 250 and its half fill ends at 150: 100 is green, 200 is
        // empty. The slider has the same span, and its quarter ends at 100: 70 is white, 190 still
        // shows the grey track. The button spans y from -180 to -120, so -185 lies just below it.
        const Probe probes[] = {
            // Radial fill at half, from the bottom clockwise: the left half.
            {-250, 100, kRed},
            {-290, 170, kRed},
            {-150, 100, kBlack},
            {-150, 40, kBlack},
            {-310, 100, kBlack},  // just outside: the size scales too
            // Horizontal fill at half, from the left.
            {100, 100, kGreen},
            {200, 100, kBlack},
            // The button's own colour beside its caption.
            {-270, -150, kBlue},
            {-130, -170, kBlue},
            {-200, -185, kBlack},
            // The slider at 0.25: filled to a quarter of its width.
            {70, -150, kWhite},
            {190, -150, kGrey},
            {150, -165, kBlack},
        };
        // EXPECT and not ASSERT: a wrong probe is reported with its place and both colours, and
        // the remaining ones still run.
        for (const Probe& p : probes) {
            const Color c = PixelAt(*frame, at(p.x, p.y));
            EXPECT_TRUE(Near(c, p.expected)) << "at (" << p.x << ", " << p.y << "): " << Describe(c)
                                             << " not " << Describe(p.expected);
        }
        // Texts: the caption shows yellow over the button, the label white.
        const Vector2 cap = at(-200, -150);
        // Counted over an area because the exact pixels of a letter depend on the font. The grid
        // steps in canvas units, 51 by 25 samples, so it covers the same part of the button at
        // both sizes.
        int yellow = 0;
        for (int y = -12; y <= 12; ++y) {
            for (int x = -25; x <= 25; ++x) {
                Color c = PixelAt(*frame, {cap.x + x * s.scale, cap.y + y * s.scale});
                // Low blue is what tells the letters from the button, which is pure blue, and it
                // also drops edge pixels where the two blend.
                if (c.r > 0.7f && c.g > 0.7f && c.b < 0.3f) ++yellow;
            }
        }
        EXPECT_GT(yellow, 20);
        // Lower left corner of the label: its centre is (0, -20) and its size 300 × 60, hence
        // (-150, -50).
        const Vector2 lo = at(-150, -50);
        const Rect labelRect{lo.x, lo.y, 300 * s.scale, 60 * s.scale};
        EXPECT_GT(LitPixels(*frame, labelRect), 100);
        auto [first, last] = LitColumns(*frame, labelRect);
        // Both ends are inclusive, so the width needs the extra 1.
        textWidths[i] = static_cast<float>(last - first + 1);
        // Centred: as much room on each side.
        EXPECT_NEAR((first + last) / 2.0f, s.width / 2.0f, 3 * s.scale);
    }
    // The text has to grow by the same factor as the layout, about 1.73. The tolerance leaves room
    // for letter edges that fall on whole pixels.
    EXPECT_NEAR(textWidths[1] / textWidths[0], sizes[1].scale, 0.08f);
}

// "None" holds a code point from Unicode's private use area, which has no standard letter, so its
// raster serves as the sample of the missing-letter box. "Zhe" has the same rectangle size and
// font size, which makes the pixels of the two comparable.
TEST(UiRender, LettersBeyondAsciiRenderAsGlyphs) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(400, 200);
    h.LoadSceneFromString("Texts", std::string(R"({"objects": [)") + kCamera + R"(,
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"}]},
      {"id": "word", "name": "Word", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [0, 50], "sizeDelta": [380, 60]}},
         {"class": "Engine.Text", "fields": {"text": "Жёлудь ÆØß ñ", "fontSize": 36}}]},
      {"id": "zhe", "name": "Zhe", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [-100, -50], "sizeDelta": [80, 60]}},
         {"class": "Engine.Text", "fields": {"text": "Ж", "fontSize": 36}}]},
      {"id": "none", "name": "None", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [100, -50], "sizeDelta": [80, 60]}},
         {"class": "Engine.Text", "fields": {"text": "\uE000", "fontSize": 36}}]},
      {"id": "bad", "name": "Bad", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [0, -50], "sizeDelta": [80, 60]}},
         {"class": "Engine.Text"}]}
    ]})");
    // Bytes that are not UTF-8 are shown, not dropped or passed to the font as they are.
    GameObject::Find("Bad")->GetComponent<Text>()->SetText(std::string("a\xC3") + "\xFF");
    h.Step();
    auto frame = RenderModule::Get().RenderToTexture();
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(LitPixels(*frame, {10, 100, 380, 60}), 300);

    // Call it after a render: the rasters are checked for null below before their pixels or sizes
    // are used.
    auto raster = [](const char* name) {
        return GameObject::Find(name)->GetComponent<Text>()->Raster();
    };
    auto zhe = raster("Zhe"), none = raster("None"), bad = raster("Bad");
    ASSERT_NE(zhe, nullptr);
    ASSERT_NE(none, nullptr);
    ASSERT_NE(bad, nullptr);
    // A letter the font has is not drawn as the font's box for missing letters.
    EXPECT_NE(zhe->Pixels(), none->Pixels());
    // C3 opens a two-byte sequence, but FF cannot continue it. Each of the two bytes therefore
    // becomes its own U+FFFD, written EF BF BD, and the letter before them is kept.
    EXPECT_EQ(FontLibrary::SanitizeUtf8("a\xC3\xFF"), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    // The valid three-byte euro sign stays as it is. ED A0 80 would encode a surrogate and C0 AF
    // is an overlong form, both forbidden in UTF-8; every byte of them is replaced singly, which
    // gives 3 + 2 = 5 replacement characters.
    EXPECT_EQ(FontLibrary::SanitizeUtf8("\xE2\x82\xAC\xED\xA0\x80\xC0\xAF"),
              "\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_GT(bad->Width(), 20);
}

// No camera and no pixel checks here: only the size of the text's raster is measured. The canvas
// has no scaler, so the 120 units of the column are 120 pixels.
TEST(UiRender, WrappedTextStaysInItsColumnAndBreaksLongWords) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(400, 300);
    GameObject* canvas = h.Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* go = ui_test::MakeRect(canvas->GetTransform(), "Text", {0, 0}, {120, 200});
    auto* text = go->AddComponent<Text>();
    text->SetText("one two three four Supercalifragilistic");
    text->SetFontSize(20);
    h.Step();
    // The returned frame is dropped. The render is run because the raster is read right after it.
    RenderModule::Get().RenderToTexture();
    ASSERT_NE(text->Raster(), nullptr);
    // The last word has 20 letters and no space in it, so wrapping between words alone cannot
    // shorten it; it has to be split to fit the column.
    EXPECT_LE(text->Raster()->Width(), 120);
    EXPECT_GE(text->Raster()->Height(), 4 * 20);  // at least four lines

    // The same text without wrapping: now it may run past the 120 units, and the height limit of
    // 50 leaves no room for the four lines it took before. No step lies between the change and the
    // render.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    RenderModule::Get().RenderToTexture();
    EXPECT_GT(text->Raster()->Width(), 120);
    EXPECT_LT(text->Raster()->Height(), 2 * 20 + 10);
}

// Three faulty references in one scene: a font name that does not exist, a font path that climbs
// out of the assets and a sprite that cannot be read. Each has to leave its line in the log while
// the frame is still drawn.
TEST(UiRender, MissingFontOrSpriteIsLoggedAndStillVisible) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(400, 200);
    h.LoadSceneFromString("Missing", std::string(R"({"objects": [)") + kCamera + R"(,
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"}]},
      {"id": "t", "name": "Titled", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [-100, 0], "sizeDelta": [180, 60]}},
         {"class": "Engine.Text", "fields": {"text": "Hello", "font": "NoSuchFont", "fontSize": 30}}]},
      {"id": "escape", "name": "Escape", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [0, 70], "sizeDelta": [180, 40]}},
         {"class": "Engine.Text", "fields": {"text": "x", "font": "../../etc/passwd"}}]},
      {"id": "s", "name": "Sprite", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [100, 0], "sizeDelta": [80, 80]}},
         {"class": "Engine.Image", "fields": {"sprite": {"path": "Nope/Missing"}}}]}
    ]})");
    h.Step();
    auto frame = RenderModule::Get().RenderToTexture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(h.Log().Contains("Font not found: NoSuchFont; the default font is used"));
    EXPECT_TRUE(h.Log().Contains(
        "Font \"../../etc/passwd\" is not a path inside the assets; the default font is used"));
    // The rectangle of "Titled": centred 100 left of the middle of a 400 × 200 screen and 180 × 60
    // in size, so it starts at (10, 70).
    EXPECT_GT(LitPixels(*frame, {10, 70, 180, 60}), 50);
    const auto lines = h.Log().Lines();
    // Only the start of the line is compared, because the rest of the message is not fixed by this
    // test.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("Sprite \"Nope/Missing\": cannot read");
    }));
    // The centre of the sprite's image, 200 + 100 across. Any colour other than the background
    // passes: the test asks for something visible, not for a certain look.
    const Color c = PixelAt(*frame, {300, 100});
    EXPECT_FALSE(Near(c, kBlack)) << Describe(c);

    // Without any usable font the letters show as boxes.
    h.Log().Clear();
    // From here on the fallback itself cannot be opened, which leaves no font to draw with.
    UiModule::Get().Fonts().SetDefaultFontFile("/nonexistent/none.ttf");
    auto* text = GameObject::Find("Titled")->GetComponent<Text>();
    text->SetFont("");
    // The text changes along with the font, so the pixels counted below cannot be those of the
    // earlier "Hello".
    text->SetText("Hello!");
    frame = RenderModule::Get().RenderToTexture();
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(LitPixels(*frame, {10, 70, 180, 60}), 50);
    const auto after = h.Log().Lines();
    // The start and the end of the line are checked, and the reason between them is left open.
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::string& l) {
        return l.starts_with("Font could not be opened: /nonexistent/none.ttf: ") &&
               l.ends_with("; texts show as boxes");
    }));
}

// Three images side by side, centred at x = 50, 150 and 250, each with its own value to check. The
// scene string brings only the camera; the canvas and images are built in code.
TEST(UiRender, SaturatedShaderScalesBrightnessAndSaturationPerImage) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(300, 100);
    h.LoadSceneFromString("Cam", std::string(R"({"objects": [)") + kCamera + "]}");
    GameObject* canvas = h.Create("Canvas");
    canvas->AddComponent<Canvas>();
    Transform* root = canvas->GetTransform();
    Image* dim = ui_test::MakeImage(root, "Dim", {-100, 0}, {80, 80}, kRed);
    Image* grey = ui_test::MakeImage(root, "Grey", {0, 0}, {80, 80}, kRed);
    Image* bright = ui_test::MakeImage(root, "Bright", {100, 0}, {80, 80}, {0.4f, 0.4f, 0.4f, 1});
    // A separate material for each image. With a shared one, the values set below would overwrite
    // each other and show on all three.
    for (Image* i : {dim, grey, bright}) i->SetMaterial(Material::Create(kUiSaturatedShader));
    dim->GetMaterial()->SetFloat("_Brightness", 0.5f);
    grey->GetMaterial()->SetFloat("_Saturation", 0);
    // The image is 0.4 grey so that 1.5 times its brightness gives 0.6. A full channel would be
    // cut off at 1 and hide the factor.
    bright->GetMaterial()->SetFloat("_Brightness", 1.5f);
    h.Step();
    auto frame = RenderModule::Get().RenderToTexture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Near(PixelAt(*frame, {50, 50}), {0.5f, 0, 0, 1}))
        << Describe(PixelAt(*frame, {50, 50}));
    // Red without saturation turns into grey of the same luma; red weighs 0.299 there, so all
    // three channels get that value.
    EXPECT_TRUE(Near(PixelAt(*frame, {150, 50}), {0.299f, 0.299f, 0.299f, 1}))
        << Describe(PixelAt(*frame, {150, 50}));
    EXPECT_TRUE(Near(PixelAt(*frame, {250, 50}), {0.6f, 0.6f, 0.6f, 1}))
        << Describe(PixelAt(*frame, {250, 50}));
    // Back to 1: as drawn.
    dim->GetMaterial()->SetFloat("_Brightness", 1);
    // Drawn again with no step between, so a changed material value has to reach the very next
    // render.
    frame = RenderModule::Get().RenderToTexture();
    EXPECT_TRUE(Near(PixelAt(*frame, {50, 50}), kRed));
}

// A white page lies under a black mask of 0.8 opacity. Spots are given in world units and checked
// in pixels, so the test also covers the conversion through the camera.
TEST(UiRender, TutorialMaskDarkensAllButItsOpenSpots) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(400, 200);  // the camera sees 20 × 10 world units: 20 pixels each
    h.LoadSceneFromString("Cam", std::string(R"({"objects": [)") + kCamera + "]}");
    GameObject* canvas = h.Create("Canvas");
    canvas->AddComponent<Canvas>();
    Transform* root = canvas->GetTransform();
    GameObject* page = ui_test::MakeRect(root, "Page", {0, 0}, {0, 0});
    page->GetComponent<RectTransform>()->SetAnchorMin({0, 0});
    page->GetComponent<RectTransform>()->SetAnchorMax({1, 1});
    page->AddComponent<Image>();  // white
    // Created after the page under the same parent, and so drawn over it. The other order would
    // leave the page white everywhere.
    GameObject* maskGo = ui_test::MakeRect(root, "Mask", {0, 0}, {0, 0});
    maskGo->GetComponent<RectTransform>()->SetAnchorMin({0, 0});
    maskGo->GetComponent<RectTransform>()->SetAnchorMax({1, 1});
    auto* mask = maskGo->AddComponent<Image>();
    mask->SetColor({0, 0, 0, 0.8f});
    auto material = Material::Create(kTutorialMaskShader);
    mask->SetMaterial(material);
    // The radius of the first spot in world units: 1.1 × 20 = 22 pixels. The second starts at 0,
    // which is closed.
    material->SetFloat("_ChangePoint1", 1.1f);
    material->SetVector("_FirstPosition", {2, 1, 0, 0});
    material->SetFloat("_ChangePoint2", 0);
    material->SetVector("_SecondPosition", {-5, -2, 0, 0});
    h.Step();

    // World positions turned into pixels from the screen's centre: (2, 1) becomes (240, 120) and
    // (-5, -2) becomes (100, 60). They are about 152 pixels apart, so two spots of 22 pixels
    // cannot touch.
    const Vector2 first{200 + 2 * 20, 100 + 1 * 20}, second{200 - 5 * 20, 100 - 2 * 20};
    // White seen through black at 0.8 opacity: 1 × (1 - 0.8) = 0.2.
    const Color dark{0.2f, 0.2f, 0.2f, 1};
    auto frame = RenderModule::Get().RenderToTexture();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Near(PixelAt(*frame, first), kWhite)) << Describe(PixelAt(*frame, first));
    EXPECT_TRUE(Near(PixelAt(*frame, first + Vector2{10, 0}), kWhite));  // within 3/4 of 22 px
    EXPECT_TRUE(Near(PixelAt(*frame, first + Vector2{30, 0}), dark));    // beyond the radius
    EXPECT_TRUE(Near(PixelAt(*frame, second), dark)) << Describe(PixelAt(*frame, second));
    EXPECT_TRUE(Near(PixelAt(*frame, {10, 190}), dark));

    // Opening the second spot must leave the first one open, so both are checked again.
    material->SetFloat("_ChangePoint2", 1.1f);
    frame = RenderModule::Get().RenderToTexture();
    EXPECT_TRUE(Near(PixelAt(*frame, second), kWhite)) << Describe(PixelAt(*frame, second));
    EXPECT_TRUE(Near(PixelAt(*frame, first), kWhite));

    // Both closed: the mask covers everything.
    material->SetFloat("_ChangePoint1", 0);
    material->SetFloat("_ChangePoint2", 0);
    frame = RenderModule::Get().RenderToTexture();
    EXPECT_TRUE(Near(PixelAt(*frame, first), dark)) << Describe(PixelAt(*frame, first));
    EXPECT_TRUE(Near(PixelAt(*frame, second), dark));
}

// The same particle is drawn first as a child of a HUD object and then as a free object in the
// world. The full-screen blue image tells the two apart: the particle shows above it in the first
// case and is hidden in the second.
TEST(UiRender, ParticlesUnderAUiObjectDrawWithTheHud) {
    testing::Harness h;
    h.GetEngine().SetScreenSize(400, 200);  // 20 pixels a world unit
    h.LoadSceneFromString("Cam", std::string(R"({"objects": [)") + kCamera + "]}");
    GameObject* canvasGo = h.Create("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->SetRenderMode(CanvasRenderMode::ScreenSpaceCamera);
    // The camera stands at z = -10 and looks at the origin, so this puts the canvas plane at z =
    // 0.
    canvas->SetPlaneDistance(10);
    Transform* root = canvasGo->GetTransform();
    Image* back = ui_test::MakeImage(root, "Back", {0, 0}, {0, 0}, kBlue);
    back->GetRectTransform()->SetAnchorMin({0, 0});
    back->GetRectTransform()->SetAnchorMax({1, 1});
    GameObject* holder = ui_test::MakeRect(root, "Holder", {100, 0}, {10, 10});
    GameObject* fx = h.Create("Effect");
    // Passing false keeps the local position, so the effect moves to the holder's place, 100
    // pixels right of the centre.
    fx->GetTransform()->SetParent(holder->GetTransform(), false);
    auto* ps = fx->AddComponent<ParticleSystem>();
    // A long life, no speed and no emission rate leave a single particle that stays where it was
    // emitted, so one known pixel can be checked.
    ps->Main().startLifetime = 100;
    ps->Main().startSpeed = 0;
    // If the size were taken in world units, 20 of them would be 400 pixels, and the blue check at
    // (100, 100) would fail.
    ps->Main().startSize = 20;  // in the UI object's space: canvas units, pixels here
    ps->Main().startColor = kGreen;
    ps->Emission().rateOverTime = 0;
    // Emitted by hand after the settings above, as the rate is 0.
    ps->Emit(1);
    h.Step();
    auto frame = RenderModule::Get().RenderToTexture();
    ASSERT_NE(frame, nullptr);
    // Over the HUD's own images, where its UI object is (100 pixels right of the centre).
    EXPECT_TRUE(ps->DrawnByOverlay());
    EXPECT_TRUE(Near(PixelAt(*frame, {300, 100}), kGreen)) << Describe(PixelAt(*frame, {300, 100}));
    // The mirrored point, 200 pixels from the particle, still shows the image behind it.
    EXPECT_TRUE(Near(PixelAt(*frame, {100, 100}), kBlue));

    // Taken out of the HUD, the world draws it again (under the HUD's full-screen image).
    fx->GetTransform()->SetParent(nullptr, true);
    // Unparenting with true kept the world position, so the particle is still at the same pixel
    // and only the order of drawing has changed.
    frame = RenderModule::Get().RenderToTexture();
    EXPECT_FALSE(ps->DrawnByOverlay());
    EXPECT_TRUE(Near(PixelAt(*frame, {300, 100}), kBlue));
}

}  // namespace
}  // namespace engine
