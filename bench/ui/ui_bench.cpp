// A HUD of 60 elements on a canvas that scales with a 1920 × 1080 screen: hearts, counters,
// a boss bar, touch buttons with captions, a joystick, a pause panel with a slider.
//   BM_HudLayout:        placing every rect transform and collecting what to draw.
//   BM_HudSubmit:        layout and the draw commands of the frame (no rasterising).
//   BM_HudLayoutAndDraw: layout, commands and rasterising into the offscreen software target.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/sprite.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_scaler.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_module.hpp"

namespace {

using namespace engine;

// Shared machines are noisy: the best repetition says what the code can do.
double Fastest(const std::vector<double>& v) {
    // Needs at least one value, since it dereferences the result; the nine repetitions of each
    // benchmark provide them.
    return *std::min_element(v.begin(), v.end());
}

// Used for the screen size, the layout and the offscreen target alike, so that all three agree.
constexpr int kWidth = 1920, kHeight = 1080;

// Builds the whole HUD once, before the timed loop. The count of elements covers what the image
// and text helpers create; the canvas and the camera are not in it.
struct Hud {
    testing::Harness h;
    int elements = 0;

    Hud() {
        h.GetEngine().SetScreenSize(kWidth, kHeight);
        GameObject* cam = h.Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition({0, 0, -10});
        cam->AddComponent<Camera>();
        GameObject* canvasGo = h.Create("Canvas");
        canvasGo->AddComponent<Canvas>();
        auto* scaler = canvasGo->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaleMode::ScaleWithScreenSize);
        // 1920 / 1280 and 1080 / 720 are both 1.5, so width and height ask for the same scale and
        // the match value of 0.5 does not shift it. The positions and sizes below are in units of
        // the 1280 × 720 reference.
        scaler->SetReferenceResolution({1280, 720});
        scaler->SetMatchWidthOrHeight(0.5f);
        Transform* root = canvasGo->GetTransform();

        auto tex = Texture::Create(64, 64);
        for (int y = 0; y < 64; ++y) {
            // Pixels whose x + y is a multiple of 7 are half transparent: x + y = 14 gives 0.5, 15
            // gives 1. The sprite therefore has diagonal translucent stripes and needs blending.
            for (int x = 0; x < 64; ++x)
                tex->SetPixel(x, y, Color(1, 1, 1, (x + y) % 7 ? 1.0f : 0.5f));
        }
        SpriteRef sprite = Sprite::Create(tex, Rect());

        // Makes a bare element. Both anchors get the same point, so the element is pinned to that
        // spot of its parent and does not stretch with it. It does not count the element; the two
        // helpers below do.
        auto rect = [&](Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
            GameObject* go = GameObject::Create("Element");
            go->GetTransform()->SetParent(parent, false);
            auto* rt = go->AddComponent<RectTransform>();
            rt->SetAnchorMin(anchor);
            rt->SetAnchorMax(anchor);
            rt->SetSizeDelta(size);
            rt->SetAnchoredPosition(pos);
            return go;
        };
        auto image = [&](Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
            auto* i = rect(parent, anchor, pos, size)->AddComponent<Image>();
            i->SetSprite(sprite);
            // Every image and text must be counted, as the loop that tops the HUD up to 60 depends
            // on this number.
            ++elements;
            return i;
        };
        auto text = [&](Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                        std::string s) {
            auto* t = rect(parent, anchor, pos, size)->AddComponent<Text>();
            t->SetText(std::move(s));
            t->SetFontSize(28);
            t->SetAlignment(TextAnchor::MiddleCenter);
            ++elements;
            return t;
        };

        // Hearts (3 frames with a filled image each), souls counter and chapter title.
        Image* hearts = image(root, {0, 1}, {160, -50}, {260, 80});
        // Frames sit at x = 45, 130 and 215 from the left edge of the 260-wide panel, each with a
        // smaller image inside. With the panel that makes 7 elements.
        for (int i = 0; i < 3; ++i) {
            Image* frame = image(hearts->GetTransform(), {0, 0.5f}, {45.0f + 85 * i, 0}, {70, 70});
            image(frame->GetTransform(), {0.5f, 0.5f}, {0, 0}, {56, 56});
        }
        Image* souls = image(root, {1, 1}, {-150, -50}, {220, 70});
        image(souls->GetTransform(), {0, 0.5f}, {35, 0}, {50, 50});
        text(souls->GetTransform(), {0.5f, 0.5f}, {30, 0}, {140, 60}, "12/23");
        text(root, {0.5f, 1}, {0, -40}, {500, 60}, "Village");
        // Boss bar: frame, fill, two separators, a name.
        Image* bar = image(root, {0.5f, 1}, {0, -110}, {600, 40});
        Image* fill = image(bar->GetTransform(), {0.5f, 0.5f}, {0, 0}, {590, 30});
        fill->SetType(ImageType::Filled);
        fill->SetFillMethod(FillMethod::Horizontal);
        // Shows 70% of the bar: 0.7 * 590 = 413 units of its width.
        fill->SetFillAmount(0.7f);
        // The anchors, not offsets, place the separators at one and two thirds of the bar, about
        // 200 and 400 of its 600 units.
        image(bar->GetTransform(), {0.333f, 0.5f}, {0, 0}, {4, 40});
        image(bar->GetTransform(), {0.666f, 0.5f}, {0, 0}, {4, 40});
        text(bar->GetTransform(), {0.5f, 0.5f}, {0, 30}, {300, 30}, "Leshy");
        // Touch buttons with captions and a radial cooldown each.
        const char* names[] = {"Jump", "Sword", "Shoot", "Use"};
        for (int i = 0; i < 4; ++i) {
            // Anchored to the lower right corner and laid out leftwards at x = -100, -250, -400
            // and -550, which leaves 30 units between buttons 120 wide.
            Image* b = image(root, {1, 0}, {-100.0f - 150 * i, 110}, {120, 120});
            b->GetGameObject()->AddComponent<Button>();
            Image* cd = image(b->GetTransform(), {0.5f, 0.5f}, {0, 0}, {110, 110});
            cd->SetType(ImageType::Filled);
            // Amounts of 0.25, 0.5, 0.75 and 1, so that each button has a differently shaped fill
            // to build.
            cd->SetFillAmount(0.25f * (i + 1));
            text(b->GetTransform(), {0.5f, 0}, {0, -20}, {120, 30}, names[i]);
        }
        // Joystick: base, ring, knob, two arrows.
        Image* stick = image(root, {0, 0}, {180, 180}, {240, 240});
        image(stick->GetTransform(), {0.5f, 0.5f}, {0, 0}, {200, 200});
        image(stick->GetTransform(), {0.5f, 0.5f}, {30, 10}, {90, 90});
        image(stick->GetTransform(), {0, 0.5f}, {20, 0}, {30, 40});
        image(stick->GetTransform(), {1, 0.5f}, {-20, 0}, {30, 40});
        image(root, {1, 1}, {-60, -130}, {80, 80});  // pause button
        // A pause panel: title, three buttons with captions, a volume slider with its parts.
        Image* panel = image(root, {0.5f, 0.5f}, {0, 0}, {600, 500});
        text(panel->GetTransform(), {0.5f, 1}, {0, -50}, {400, 60}, "Pause");
        const char* labels[] = {"Resume", "Restart", "Menu"};
        for (int i = 0; i < 3; ++i) {
            // Rows at y = -140, -230 and -320 below the top of the panel; a step of 90 with a
            // height of 70 leaves gaps of 20.
            Image* b = image(panel->GetTransform(), {0.5f, 1}, {0, -140.0f - 90 * i}, {320, 70});
            b->GetGameObject()->AddComponent<Button>();
            text(b->GetTransform(), {0.5f, 0.5f}, {0, 0}, {300, 60}, labels[i]);
        }
        Image* track = image(panel->GetTransform(), {0.5f, 0}, {0, 60}, {400, 24});
        auto* slider = track->GetGameObject()->AddComponent<Slider>();
        Image* area = image(track->GetTransform(), {0.5f, 0.5f}, {0, 0}, {380, 20});
        // Has no size of its own; it is handed to the slider below as the fill rect.
        Image* sfill = image(area->GetTransform(), {0, 0}, {0, 0}, {0, 0});
        Image* knob = image(area->GetTransform(), {0, 0.5f}, {0, 0}, {30, 40});
        slider->SetFillRect(sfill->GetRectTransform());
        slider->SetHandleRect(knob->GetRectTransform());
        // Set last, when the slider already has its fill and its handle.
        slider->SetValue(0.6f);
        text(panel->GetTransform(), {0, 0}, {80, 110}, {140, 30}, "Music");
        // The rest: decoration to reach 60.
        while (elements < 60) {
            // 47 elements exist by now, so this adds 13, at y from -200 + 8 * 47 = 176 up to 272.
            // They are 24 high and 8 apart, so they overlap. Adding elements above shrinks this
            // number and keeps the total at 60, as long as the parts above do not exceed it.
            image(root, {0, 0.5f}, {40.0f, -200.0f + 8 * elements}, {24, 24});
        }
        // One step and one submitted frame run here, so that first-time work stays out of the
        // measured loops.
        h.Step();
        RenderModule::Get().Submit(kWidth, kHeight);  // texts set once
    }
};

void BM_HudLayout(benchmark::State& state) {
    // Must stay alive through the loop although only its count is read: it holds the harness and
    // the canvas being laid out.
    Hud hud;
    UiModule& ui = UiModule::Get();
    for (auto _ : state) {
        ui.LayoutAll(kWidth, kHeight);
        // The layout returns nothing that is used here; this keeps its writes to memory from being
        // optimised away.
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = hud.elements;
}
BENCHMARK(BM_HudLayout)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

void BM_HudSubmit(benchmark::State& state) {
    Hud hud;
    RenderModule& m = RenderModule::Get();
    for (auto _ : state) {
        const FrameCommands& f = m.Submit(kWidth, kHeight);
        benchmark::DoNotOptimize(f.vertices.data());
    }
    state.counters["elements"] = hud.elements;
    // Taken from the last submitted frame; the HUD does not change in the loop, so it stands for
    // the others too.
    state.counters["drawCalls"] = m.LastStats().drawCommands;
}
BENCHMARK(BM_HudSubmit)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

void BM_HudLayoutAndDraw(benchmark::State& state) {
    Hud hud;
    RenderModule& m = RenderModule::Get();
    // Made once, so that creating the full-size target is not counted in the frame time.
    auto target = RenderBackend::CreateOffscreen(kWidth, kHeight);
    // The commands are executed straight after being built, so one iteration covers layout,
    // submission and rasterising.
    for (auto _ : state) target->Execute(m.Submit(kWidth, kHeight));
    state.counters["elements"] = hud.elements;
}
BENCHMARK(BM_HudLayoutAndDraw)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ComputeStatistics("min", Fastest)
    ->ReportAggregatesOnly(true);

}  // namespace
