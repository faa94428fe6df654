// Pointer events from the mouse and from touches, routed through the canvases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/scripted_input.hpp"
#include "engine/testing/harness.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/dropdown.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_module.hpp"
#include "tests/engine/ui/ui_test_support.hpp"

namespace engine {

// A script a scene binds designer events to.
class UiClickCounter : public ScriptComponent {
    ENGINE_CLASS(UiClickCounter)
  public:
    int clicks = 0;
    int lastArgument = -1;
    std::vector<int> difficulties;
    void Clicked() { ++clicks; }
    void PlayLevel(int level) { lastArgument = level; }
    void OnDifficultyChanged(int d) { difficulties.push_back(d); }
};

ENGINE_REGISTER(UiClickCounter, "Tests.UiClickCounter", kScriptComponentClassName);
void UiClickCounter::Reflect(ClassBuilder<UiClickCounter>& c) {
    c.Method("Clicked", &UiClickCounter::Clicked);
    c.Method("PlayLevel", &UiClickCounter::PlayLevel);
    c.Method("OnDifficultyChanged", &UiClickCounter::OnDifficultyChanged);
}

namespace {

// Answers only the pointer going up (the death screen's buttons are such).
class UpOnly : public ScriptComponent, public IPointerUpHandler {
  public:
    int ups = 0;
    void OnPointerUp(PointerEventData&) override { ++ups; }
};

using ui_test::MakeImage;
using ui_test::PointerRecorder;

// An 800 × 600 screen with an overlay canvas (canvas units are pixels, origin at the centre).
struct Fixture {
    testing::Harness h;
    ScriptedInput& input;
    Transform* root;
    std::vector<std::string> log;

    Fixture() : input(ScriptedInput::Install()) {
        h.GetEngine().SetScreenSize(800, 600);
        GameObject* canvas = h.Create("Canvas");
        canvas->AddComponent<Canvas>();
        root = canvas->GetTransform();
    }
    static Vector2 Screen(float x, float y) { return {400 + x, 300 + y}; }
    void Click(Vector2 at) {
        input.SetMousePosition(at);
        input.HoldMouseButton(0);
        h.Step();
        input.ReleaseMouseButton(0);
        h.Step();
    }
    PointerRecorder* Record(GameObject* go) { return go->AddComponent<PointerRecorder>(&log); }
};

TEST(PointerEvents, ClickGoesToTheTopmostTargetThenUpItsParents) {
    Fixture f;
    Image* below = MakeImage(f.root, "Below", {0, 0}, {200, 200}, Color::White());
    Image* above = MakeImage(f.root, "Above", {50, 0}, {200, 200}, Color::White());
    f.Record(below->GetGameObject());
    f.Record(above->GetGameObject());

    f.Click(Fixture::Screen(0, 0));  // where both overlap
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"Above:enter", "Above:down", "Above:up", "Above:click"}));

    // Not a raycast target any more: the one below takes it.
    f.log.clear();
    above->SetRaycastTarget(false);
    f.Click(Fixture::Screen(0, 10));
    EXPECT_EQ(f.log, (std::vector<std::string>{"Above:exit", "Below:enter", "Below:down",
                                               "Below:up", "Below:click"}));

    // A child without handlers passes the events to its parent's.
    f.log.clear();
    MakeImage(below->GetTransform(), "Icon", {-50, 0}, {40, 40}, Color::White());
    f.Click(Fixture::Screen(-50, 0));
    EXPECT_EQ(f.log, (std::vector<std::string>{"Below:down", "Below:up", "Below:click"}));

    // Released elsewhere: up and the drag to the pressed one, no click.
    f.log.clear();
    f.input.SetMousePosition(Fixture::Screen(-50, 0));
    f.input.HoldMouseButton(0);
    f.h.Step();
    f.input.SetMousePosition(Fixture::Screen(300, 250));
    f.input.ReleaseMouseButton(0);
    f.h.Step();
    EXPECT_EQ(f.log, (std::vector<std::string>{"Below:down", "Below:exit", "Below:begin",
                                               "Below:drag", "Below:up", "Below:end"}));

    // A canvas sorted above takes the pointer first; an up handler alone gets its up.
    f.log.clear();
    GameObject* top = f.h.Create("Top");
    top->AddComponent<Canvas>()->SetSortingOrder(5);
    Image* cover = MakeImage(top->GetTransform(), "Cover", {0, 0}, {100, 100}, Color::White());
    auto* up = cover->GetGameObject()->AddComponent<UpOnly>();
    f.Click(Fixture::Screen(0, 0));
    EXPECT_EQ(up->ups, 1);
    EXPECT_EQ(f.log, (std::vector<std::string>{}));
}

TEST(PointerEvents, ButtonsCallTheirSceneBindingsWhileInteractable) {
    testing::Harness h;
    ScriptedInput& input = ScriptedInput::Install();
    h.GetEngine().SetScreenSize(800, 600);
    h.LoadSceneFromString("Menu", R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"},
         {"class": "Tests.UiClickCounter"}]},
      {"id": "play", "name": "Play", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [100, 50]}},
         {"class": "Engine.Image"},
         {"class": "Engine.Button", "fields": {"onClick": {"listeners": [
            {"target": {"ref": "canvas"}, "class": "Tests.UiClickCounter", "method": "Clicked"},
            {"target": {"ref": "canvas"}, "class": "Tests.UiClickCounter", "method": "PlayLevel",
             "mode": "int", "argument": 7}]}}}]}
    ]})");
    auto* counter = GameObject::Find("Canvas")->GetComponent<UiClickCounter>();
    auto* button = GameObject::Find("Play")->GetComponent<Button>();
    auto click = [&] {
        input.SetMousePosition({400, 300});
        input.HoldMouseButton(0);
        h.Step();
        input.ReleaseMouseButton(0);
        h.Step();
    };
    // Clicks flow while the game is paused.
    Time::SetTimeScale(0);
    click();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(counter->lastArgument, 7);

    button->SetInteractable(false);
    click();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_TRUE(
        ui_test::Near(button->TargetGraphic()->StateTint(), Color{0.78f, 0.78f, 0.78f, 0.5f}));

    button->SetInteractable(true);
    button->SetEnabled(false);
    click();
    EXPECT_EQ(counter->clicks, 1);
    button->SetEnabled(true);
    click();
    EXPECT_EQ(counter->clicks, 2);
}

TEST(PointerEvents, DraggingASliderRaisesOneEventPerChange) {
    Fixture f;
    Image* track = MakeImage(f.root, "Track", {0, 0}, {200, 20}, Color::White());
    auto* slider = track->GetGameObject()->AddComponent<Slider>();
    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    std::vector<float> changes;
    slider->OnValueChanged().AddListener([&](float v) { changes.push_back(v); });

    // Down at the left end (the track runs from x = 300 to 500), then right in small steps.
    f.input.SetMousePosition({300, 300});
    f.input.HoldMouseButton(0);
    f.h.Step();
    EXPECT_EQ(slider->Value(), 0);
    for (int i = 0; i < 12; ++i) {
        f.input.MoveMouse({5, 0});  // 5 pixels: a quarter of a step
        f.h.Step();
    }
    f.input.ReleaseMouseButton(0);
    f.h.Step();
    EXPECT_EQ(slider->Value(), 3);  // 60 pixels of 200
    EXPECT_EQ(changes, (std::vector<float>{1, 2, 3}));

    // Past the end: clamped to the maximum.
    changes.clear();
    f.input.SetMousePosition({480, 305});
    f.input.HoldMouseButton(0);
    f.h.Step();
    f.input.MoveMouse({100, 40});
    f.h.Step();
    f.input.ReleaseMouseButton(0);
    f.h.Step();
    EXPECT_EQ(changes, (std::vector<float>{9, 10}));

    // From code: an event for a change, none for the same value or without notify.
    changes.clear();
    slider->SetValue(4.4f);
    slider->SetValue(4);
    slider->SetValueWithoutNotify(6);
    slider->SetValue(-3);
    EXPECT_EQ(changes, (std::vector<float>{4, 0}));
}

TEST(PointerEvents, DropDownSelectionRaisesItsEvent) {
    testing::Harness h;
    ScriptedInput& input = ScriptedInput::Install();
    h.GetEngine().SetScreenSize(800, 600);
    h.LoadSceneFromString("Settings", R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"class": "Engine.Canvas"},
         {"class": "Tests.UiClickCounter"}]},
      {"id": "dd", "name": "Difficulty", "parent": "canvas", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [200, 40]}},
         {"class": "Engine.Image"},
         {"class": "Engine.Dropdown", "fields": {"options": ["Easy", "Normal", "Hard"], "value": 1,
            "captionText": {"ref": "label"},
            "onValueChanged": {"listeners": [{"target": {"ref": "canvas"}, "class": "Tests.UiClickCounter",
               "method": "OnDifficultyChanged", "mode": "dynamic"}]}}}]},
      {"id": "label", "name": "Label", "parent": "dd", "components": [
         {"class": "Engine.RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"class": "Engine.Text", "fields": {"raycastTarget": false, "color": [0, 0, 0, 1]}}]}
    ]})");
    auto* counter = GameObject::Find("Canvas")->GetComponent<UiClickCounter>();
    auto* dd = GameObject::Find("Difficulty")->GetComponent<Dropdown>();
    auto* caption = GameObject::Find("Label")->GetComponent<Text>();
    EXPECT_EQ(caption->GetText(), "Normal");
    auto click = [&](Vector2 at) {
        input.SetMousePosition(at);
        input.HoldMouseButton(0);
        h.Step();
        input.ReleaseMouseButton(0);
        h.Step();
    };

    click({400, 400});
    ASSERT_TRUE(dd->IsExpanded());
    // The rows hang under the control, 40 high each: the third is centred 100 below its bottom.
    click({400, 380 - 100});
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(dd->Value(), 2);
    EXPECT_EQ(caption->GetText(), "Hard");
    EXPECT_EQ(counter->difficulties, (std::vector<int>{2}));

    // A click beside the open list closes it and selects nothing.
    click({400, 400});
    ASSERT_TRUE(dd->IsExpanded());
    click({100, 100});
    EXPECT_FALSE(dd->IsExpanded());
    EXPECT_EQ(counter->difficulties, (std::vector<int>{2}));

    // The same row again changes nothing; code changes raise it too.
    click({400, 400});
    click({400, 280});
    EXPECT_EQ(counter->difficulties, (std::vector<int>{2}));
    dd->SetValue(0);
    dd->SetValue(9);  // clamped to the last option
    EXPECT_EQ(counter->difficulties, (std::vector<int>{2, 0, 2}));

    // An open list goes with its scene.
    click({400, 400});
    ASSERT_TRUE(dd->IsExpanded());
    h.LoadSceneFromString("Next", R"({"objects": []})");
    h.Step();
    EXPECT_EQ(GameObject::Find("Dropdown List"), nullptr);
}

TEST(PointerEvents, DragStaysWithThePressedObjectAndEachFingerIsItsOwnPointer) {
    Fixture f;
    Image* stick = MakeImage(f.root, "Stick", {-200, 0}, {200, 200}, Color::White());
    Image* jump = MakeImage(f.root, "Jump", {200, 0}, {100, 100}, Color::White());
    PointerRecorder* stickRec = f.Record(stick->GetGameObject());
    f.Record(jump->GetGameObject());

    // Finger 0 on the stick, then finger 1 taps jump while finger 0 drags off the stick.
    f.input.PutTouch(0, Fixture::Screen(-200, 0));
    f.h.Step();
    f.input.PutTouch(0, Fixture::Screen(-196, 0));  // under the drag threshold
    f.input.PutTouch(1, Fixture::Screen(200, 0));
    f.h.Step();
    f.input.PutTouch(0, Fixture::Screen(-150, 20));
    f.input.LiftTouch(1);
    f.h.Step();
    f.input.PutTouch(0, Fixture::Screen(100, 20));  // off every target now
    f.h.Step();
    f.input.LiftTouch(0);
    f.h.Step();
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"Stick:enter#0", "Stick:down#0", "Jump:enter#1",
                                        "Jump:down#1", "Stick:begin#0", "Stick:drag#0", "Jump:up#1",
                                        "Jump:click#1", "Jump:exit#1", "Stick:exit#0",
                                        "Stick:drag#0", "Stick:up#0", "Stick:end#0"}));
    EXPECT_NEAR(stickRec->lastDelta.x, 250, 1e-3f);
    EXPECT_NEAR(stickRec->lastDelta.y, 0, 1e-3f);
    EXPECT_EQ(UiModule::Get().Events().Pointer(0), nullptr);  // lifted fingers leave nothing behind
}

TEST(PointerEvents, MouseHoverEntersAndExitsAlongTheHierarchy) {
    Fixture f;
    Image* panel = MakeImage(f.root, "Panel", {0, 0}, {300, 300}, Color::White());
    Image* item = MakeImage(panel->GetTransform(), "Item", {0, 0}, {100, 100}, Color::White());
    f.Record(panel->GetGameObject());
    f.Record(item->GetGameObject());
    f.input.SetMousePosition(Fixture::Screen(120, 0));
    f.h.Step();
    f.input.SetMousePosition(Fixture::Screen(0, 0));
    f.h.Step();
    f.input.SetMousePosition(Fixture::Screen(120, 0));
    f.h.Step();
    f.input.SetMousePosition(Fixture::Screen(390, 290));
    f.h.Step();
    EXPECT_EQ(f.log,
              (std::vector<std::string>{"Panel:enter", "Item:enter", "Item:exit", "Panel:exit"}));
}

}  // namespace
}  // namespace engine
