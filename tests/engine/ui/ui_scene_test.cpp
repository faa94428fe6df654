// UI built from scene data: the registered classes, templates instantiated under a canvas, and
// panels animated on real time.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/render_texture.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/raw_image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace engine {
namespace {

// Checks that UI classes can be built by name from scene data and that the result lays out,
// animates and draws as the data says. The first test looks classes up in the registry. The second
// stores a template and an animator controller as resources, loads a scene with a camera and a
// canvas, and instantiates the template under that canvas. It then steps time and reads the result
// back, first from the components and finally from the pixels of a rendered frame.
TEST(UiScene, EveryUiClassIsRegisteredUnderItsEngineName) {
    const std::pair<const char*, const char*> classes[] = {
        {"Engine.Canvas", kComponentClassName},
        {"Engine.CanvasScaler", kComponentClassName},
        {"Engine.RectTransform", kComponentClassName},
        {"Engine.Graphic", kComponentClassName},
        {"Engine.Image", "Engine.Graphic"},
        {"Engine.RawImage", "Engine.Graphic"},
        {"Engine.Text", "Engine.Graphic"},
        {"Engine.Selectable", kComponentClassName},
        {"Engine.Button", "Engine.Selectable"},
        {"Engine.Slider", "Engine.Selectable"},
        {"Engine.Dropdown", "Engine.Selectable"},
        {"Engine.DropdownItem", kComponentClassName},
    };
    // A missing class stops the test, as info is dereferenced next; a wrong base name is reported
    // and the loop goes on.
    for (auto [name, base] : classes) {
        const ClassInfo* info = Registry::Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->baseName, base) << name;
    }
}

// Anchors and pivot all sit at the top centre, so on an 800 x 600 screen the panel's top edge is
// at 600 - 40 = 560. Numbers stretches over the whole panel because its anchors span 0 to 1 and
// its sizeDelta is zero.
const char* kCountDown = R"({"objects": [
  {"id": "root", "name": "CountDown", "active": true, "components": [
     {"class": "Engine.RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
        "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [300, 100]}},
     {"class": "Engine.Image", "fields": {"color": "#202020", "type": "Filled", "fillMethod": "Vertical",
        "fillAmount": 0.3}},
     {"class": "Engine.Animator", "fields": {"controller": "ui/slide", "updateMode": "UnscaledTime"}}]},
  {"id": "num", "name": "Numbers", "parent": "root", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
     {"class": "Engine.Text", "fields": {"text": "3", "fontSize": 48, "alignment": "MiddleCenter"}}]},
  {"id": "video", "name": "Video", "parent": "root", "components": [
     {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [-100, -20], "sizeDelta": [40, 40]}},
     {"class": "Engine.RawImage", "fields": {"uvRect": [0, 0, 0.5, 1]}}]}
]})";

// The empty path aims both curves at the object that carries the animator. Only the x of the
// position is animated, so the panel keeps its offset of -40 from the top.
const char* kSlide =
    R"({"controller": {"states": [{"name": "Show", "clip": {"length": 1, "curves": [
  {"path": "", "component": "Engine.RectTransform", "property": "anchoredPosition.x",
   "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 100}]},
  {"path": "", "component": "Engine.Image", "property": "fillAmount",
   "keys": [{"time": 0, "value": 0.3}, {"time": 1, "value": 1}]}]}}]}})";

TEST(UiScene, TemplatesBuildUiThatAnimatesOnRealTime) {
    testing::Harness h;
    // The canvas has no scaler, so the positions expected below are plain pixels of this size: 400
    // is the centre, 600 the top.
    h.GetEngine().SetScreenSize(800, 600);
    h.AddResource("Canvas/CountDown", kCountDown);
    h.AddResource("animations/ui/slide", kSlide);
    h.LoadSceneFromString("Level", R"({"objects": [
      {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"class": "Engine.Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"}]}]})");
    auto tmpl = Resources::LoadTemplate("Canvas/CountDown");
    ASSERT_NE(tmpl, nullptr);
    GameObject* panel = Instantiate(*tmpl, GameObject::Find("Canvas")->GetTransform(), false);
    ASSERT_NE(panel, nullptr);
    auto* rt = panel->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr);
    // Hanging from the top edge, 40 below it, as the template places it.
    EXPECT_NEAR(panel->GetTransform()->Position().y, 600 - 40, 0.01f);
    EXPECT_EQ(
        panel->GetTransform()->Find("Numbers")->GetGameObject()->GetComponent<Text>()->GetText(),
        "3");

    // A paused game: the panel slides on real time.
    Time::SetTimeScale(0);
    // Running 0.1 s past the clip's one second leaves both curves at their last keys, 100 and 1.
    // An animator on scaled time would still be at the start.
    h.StepSeconds(1.1f);
    EXPECT_NEAR(rt->AnchoredPosition().x, 100, 0.01f);
    EXPECT_NEAR(panel->GetComponent<Image>()->FillAmount(), 1, 1e-4f);
    h.Step();
    EXPECT_NEAR(panel->GetTransform()->Position().x, 400 + 100, 0.01f);

    // The raw image shows the left half of a render texture (red | blue).
    auto target = RenderTexture::Create(2, 1);
    // Two RGBA pixels, red then blue. The template's uvRect is 0.5 wide, so only the red one may
    // show.
    const std::uint8_t frame[] = {255, 0, 0, 255, 0, 0, 255, 255};
    target->WriteFrame(frame, 2, 1);
    panel->GetTransform()->Find("Video")->GetGameObject()->GetComponent<RawImage>()->SetTexture(
        target);
    auto shot = RenderModule::Get().RenderToTexture();
    ASSERT_NE(shot, nullptr);
    // The panel's centre is 50 below its top edge: the video sits 20 below that, 100 left.
    const Vector2 video{500 - 100, 560 - 50 - 20};
    // The video is 40 x 40 around (400, 490), so both points lie inside it, one on each side of
    // the centre. With the whole texture shown, the right-hand point would be blue.
    EXPECT_TRUE(ui_test::Near(ui_test::PixelAt(*shot, video + Vector2{-15, 0}), {1, 0, 0, 1}));
    EXPECT_TRUE(ui_test::Near(ui_test::PixelAt(*shot, video + Vector2{15, 10}), {1, 0, 0, 1}));
}

}  // namespace
}  // namespace engine
