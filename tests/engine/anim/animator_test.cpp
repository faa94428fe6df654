/*
 * Runs an animator on a harness with a fixed 0.1 s frame, so clip time passes only through Step
 * and each value can be worked out from the number of steps. Controllers and clips are JSON
 * resources that must be registered before they are loaded. Their curves write to the panel's
 * transform, its children and a Tinted component, and their events call EventReceiver, which
 * appends to one global list. The fixture builds the objects and clears that list before each
 * test. Faulty calls and data are checked through the harness log.
 */
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_module.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::Animator;
using engine::AnimatorControllerRef;
using engine::GameObject;
using engine::testing::Harness;

// Outlives the fixture, so SetUp has to empty it; otherwise events of an earlier test would show
// up in the next.
std::vector<std::string> received;

// Has one method for each kind of argument an event carries here: none, an int and a string. The
// clips find the methods by the names registered in Reflect.
class EventReceiver : public engine::ScriptComponent {
    ENGINE_CLASS(EventReceiver)
  public:
    void Hit() {
        // to_string rounds to six decimals before the cut to four characters, so a summed time of
        // 0.29999999 still reads 0.30. This gives two decimals for times below 10 s.
        received.push_back("Hit@" + std::to_string(engine::Time::GameTime()).substr(0, 4));
    }
    void StarSound(int star) { received.push_back("Star" + std::to_string(star)); }
    void Say(std::string text) { received.push_back("Say " + text); }
};
ENGINE_REGISTER(EventReceiver, "Tests.EventReceiver", engine::kScriptComponentClassName);
void EventReceiver::Reflect(engine::ClassBuilder<EventReceiver>& c) {
    c.Method("Hit", &EventReceiver::Hit);
    c.Method("StarSound", &EventReceiver::StarSound);
    c.Method("Say", &EventReceiver::Say);
}

// Stands in for a renderer or UI image: fields a clip can animate.
class Tinted : public engine::Component {
    ENGINE_CLASS(Tinted)
  public:
    engine::Color color = engine::Color::White();
    float fillAmount = 1;
    std::string sprite;
    // Not animated by the clips; the scene file test fills it from a resource name.
    AnimatorControllerRef IdleController;
};
ENGINE_REGISTER(Tinted, "Tests.Tinted", engine::kComponentClassName);
void Tinted::Reflect(engine::ClassBuilder<Tinted>& c) {
    c.Field("color", &Tinted::color);
    c.Field("fillAmount", &Tinted::fillAmount);
    c.Field("sprite", &Tinted::sprite);
    c.Field("IdleController", &Tinted::IdleController);
}

// Show lasts 1 s and passes at its end to the looping Shown. The trigger Hide leads from whatever
// state is current to Hide, and that ends in Hidden, a state without a clip. Show's curves cover a
// vector, a single channel, a constant key, a string and two flags, one of them on a grandchild.
// Hide names its clip by resource, so that resource has to exist when the controller is loaded.
const char* kPanel = R"({"controller": {
  "defaultState": "Show",
  "states": [
    {"name": "Show", "clip": {"name": "show", "length": 1, "curves": [
        {"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]},
        {"component": "Tests.Tinted", "property": "color.a", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
        {"component": "Tests.Tinted", "property": "fillAmount", "keys": [{"time": 0, "value": 0, "curve": "constant"}, {"time": 0.5, "value": 0.5}]},
        {"component": "Tests.Tinted", "property": "sprite", "keys": [{"time": 0, "value": "fx/a"}, {"time": 0.5, "value": "fx/b"}]},
        {"path": "Glow", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
        {"path": "Glow/Spark", "component": "Tests.Tinted", "property": "enabled", "keys": [{"time": 0, "value": false}]}
      ],
      "events": [{"time": 0.3, "function": "Hit"}, {"time": 1, "function": "StarSound", "int": 2}]}},
    {"name": "Shown", "clip": {"name": "shown", "length": 0.5, "loop": true,
      "events": [{"time": 0.25, "function": "Say", "string": "tick"}]}},
    {"name": "Hide", "speed": 2, "clip": "ui/hide"},
    {"name": "Hidden"}
  ],
  "transitions": [
    {"from": "Show", "to": "Shown", "atEnd": true},
    {"from": "*", "to": "Hide", "trigger": "Hide"},
    {"from": "Hide", "to": "Hidden", "atEnd": true}
  ]
}})";

// Shrinks x from 1 to 0 in 1 s of clip time. Hide plays it at speed 2, so there it takes 0.5 s.
const char* kHideClip = R"({"clip": {"name": "hide", "length": 1, "curves": [
  {"property": "localScale.x", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}]}})";

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        received.clear();
        h.AddResource("animations/ui/panel", kPanel);
        h.AddResource("animations/ui/hide", kHideClip);
        h.SetFrameDelta(0.1f);
        panel = h.Create("Panel");
        tint = panel->AddComponent<Tinted>();
        panel->AddComponent<EventReceiver>();
        GameObject* glow = h.Create("Glow");
        // The curve paths "Glow" and "Glow/Spark" are relative to the animator's object, so this
        // nesting has to match them.
        glow->GetTransform()->SetParent(panel->GetTransform(), false);
        GameObject* spark = h.Create("Spark");
        spark->GetTransform()->SetParent(glow->GetTransform(), false);
        sparkTint = spark->AddComponent<Tinted>();
        animator = panel->AddComponent<Animator>();
        // Set last, when the children and components named by the curves are in place.
        animator->SetController(AnimatorControllerRef::Load("ui/panel"));
        // A reference that failed to load converts to false. A fatal failure in SetUp keeps the
        // test body from running against an animator without states.
        ASSERT_TRUE(animator->RuntimeAnimatorController());
    }
    float X() { return panel->GetTransform()->LocalPosition().x; }

    Harness h;
    GameObject* panel = nullptr;
    Tinted* tint = nullptr;
    Tinted* sparkTint = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, MethodEventAtItsTimeCallsTheMethodOnce) {
    h.Step(13);  // 1.3 s: the clip ends, the looping "Shown" follows
    // StarSound sits exactly on the end of Show and must still fire before the state changes.
    // Shown then starts at 1.0 s, and its tick is due at 1.25 s, inside the thirteenth step.
    EXPECT_EQ(received, (std::vector<std::string>{"Hit@0.30", "Star2", "Say tick"}));
    EXPECT_TRUE(animator->IsInState("Shown"));
    received.clear();
    h.Step(10);  // two loops of 0.5 s, with steps that never land on 0.25
    // Shown goes from 0.3 s to 1.3 s of its own time, so ticks are due at 0.75 s and 1.25 s: one
    // for each loop, neither lost nor doubled.
    EXPECT_EQ(received, (std::vector<std::string>{"Say tick", "Say tick"}));
}

TEST_F(AnimatorTest, ClipWritesTransformFieldsActiveAndEnabledFlags) {
    GameObject* glow = panel->GetTransform()->Find("Glow")->GetGameObject();
    h.Step(3);
    // At 0.3 s the linear curves stand at three tenths of their way: x is 3 of 10 and alpha 0.3 of
    // 1. Strings and flags cannot be blended, so they keep the key at 0 until the one at 0.5 is
    // reached.
    EXPECT_NEAR(X(), 3, 1e-4);
    EXPECT_NEAR(tint->color.a, 0.3f, 1e-4);
    EXPECT_FLOAT_EQ(tint->fillAmount, 0);  // constant key
    EXPECT_EQ(tint->sprite, "fx/a");
    EXPECT_FALSE(glow->ActiveSelf());
    // Glow is switched off by the same clip, and the flag on its child is written all the same.
    EXPECT_FALSE(sparkTint->Enabled());
    h.Step(4);
    // 0.7 s lies past the last key at 0.5 s, so the curve holds that key's value.
    EXPECT_NEAR(tint->fillAmount, 0.5f, 1e-4);
    EXPECT_EQ(tint->sprite, "fx/b");
    EXPECT_TRUE(glow->ActiveSelf());
    EXPECT_FLOAT_EQ(tint->color.r, 1);  // the other channels stay
}

TEST_F(AnimatorTest, PlayFromNormalisedTimeStartsThere) {
    animator->Play("Show", 0, 0.5f);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    h.Step(1);
    // Half of the 1 s clip plus one step of 0.1 s is 0.6 s, where x is 6.
    EXPECT_NEAR(X(), 6, 1e-4);
    EXPECT_TRUE(received.empty());  // the event at 0.3 lies before the start
    // Without a time, playing the current state keeps its time.
    animator->Play("Show");
    EXPECT_NEAR(animator->NormalizedTime(), 0.6f, 1e-5);
}

TEST_F(AnimatorTest, SpeedTwoHalvesTheTime) {
    animator->SetSpeed(2);
    h.Step(2);
    EXPECT_NEAR(X(), 4, 1e-4);
    // Two steps at speed 2 cover 0.4 s of clip. The second one passes the event at clip time 0.3
    // while the game clock reads 0.2, and that clock is what Hit records.
    EXPECT_EQ(received, std::vector<std::string>{"Hit@0.20"});
    h.Step(3);
    // Five steps at speed 2 make 1.0 s of clip, the whole of Show.
    EXPECT_TRUE(animator->IsInState("Shown"));
    animator->SetSpeed(0);  // holds
    float t = animator->NormalizedTime();
    h.Step(5);
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), t);
}

TEST_F(AnimatorTest, TriggerLeadsToItsStateWhichEndsInTheNext) {
    h.Step(2);
    animator->SetTrigger("Hide");
    h.Step(1);
    EXPECT_TRUE(animator->IsInState("Hide"));
    h.Step(4);  // state speed 2: the 1 s clip is over after 0.5 s
    // The step that took the trigger already played 0.2 s of Hide, so with these four it comes to
    // 5 × 0.1 × 2 = 1.0 s, just enough to end the clip.
    EXPECT_TRUE(animator->IsInState("Hidden"));
    // Hidden has no clip, so the scale keeps the last value Hide wrote. It is 0 only if the end of
    // the clip is applied before the state is left.
    EXPECT_NEAR(panel->GetTransform()->LocalScale().x, 0, 1e-4);
}

TEST_F(AnimatorTest, RealTimeAnimatorRunsWhilePausedAndGameTimeOneHolds) {
    engine::Time::SetTimeScale(0);
    h.Step(3);
    EXPECT_NEAR(X(), 0, 1e-4);
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    h.Step(3);
    // Only the three unscaled steps count; the three before them, at time scale 0, added nothing.
    EXPECT_NEAR(X(), 3, 1e-4);
    // The time scale is static and not part of the fixture, so the test puts it back itself.
    engine::Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, DisabledAnimatorIsNotEvaluatedAndRestartsWhenEnabled) {
    h.Step(3);
    animator->SetEnabled(false);
    h.Step(3);
    // x would be 6 if the clip had gone on while the animator was disabled.
    EXPECT_NEAR(X(), 3, 1e-4);
    animator->SetEnabled(true);
    EXPECT_TRUE(animator->IsInState("Show"));
    // The time played before is dropped, so the next step gives x 1 and not 4.
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0);
    h.Step(1);
    EXPECT_NEAR(X(), 1, 1e-4);
}

TEST_F(AnimatorTest, SwappingTheControllerStartsItsDefaultState) {
    h.AddResource("animations/ui/other",
                  R"({"controller": {"states": [{"name": "Idle", "clip": "ui/hide"}]}})");
    animator->SetController(AnimatorControllerRef::Load("ui/other"));
    // This controller names no default state, so its one state has to be chosen as the start.
    EXPECT_TRUE(animator->IsInState("Idle"));
    EXPECT_TRUE(animator->HasState("Idle"));
    EXPECT_FALSE(animator->HasState("Show"));
    h.Step(5);
    // Idle plays the hide clip at normal speed: five steps reach 0.5 s, half way from 1 to 0.
    EXPECT_NEAR(panel->GetTransform()->LocalScale().x, 0.5f, 1e-4);
}

TEST_F(AnimatorTest, BadCallsAndDataAreLoggedAndChangeNothing) {
    animator->Play("Nope");
    EXPECT_TRUE(h.Log().Contains("Animator on Panel: there is no state \"Nope\""));
    animator->Play("Show", 1);
    EXPECT_TRUE(h.Log().Contains("Animator on Panel: there is only layer 0"));
    EXPECT_TRUE(animator->IsInState("Show"));
    EXPECT_FALSE(AnimatorControllerRef::Load("ui/missing"));
    EXPECT_TRUE(h.Log().Contains("animations/ui/missing.json: the file does not exist"));
    h.AddResource("animations/ui/broken", "{\"controller\": ");
    EXPECT_FALSE(AnimatorControllerRef::Load("ui/broken"));
    EXPECT_TRUE(
        h.Log().Contains("animations/ui/broken.json: the controller file is not valid JSON"));
    // Each entry breaks one rule. The missing clip, the mixed key values, the unknown target
    // state, the two integers just outside or beyond 32 bits and the huge time are reported when
    // the controller is loaded. The missing object, component, property and event method depend on
    // the object being animated, so they are reported only once the state plays.
    h.AddResource(
        "animations/ui/odd",
        R"({"controller": {"states": [{"name": "A", "clip": "ui/gone"}, {"name": "B", "clip": {"curves": [
        {"property": "localPosition", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": [1, 2]}]},
        {"path": "Nowhere", "property": "localPosition.x", "keys": [{"time": 0, "value": 1}]},
        {"component": "Tests.Missing", "property": "enabled", "keys": [{"time": 0, "value": true}]},
        {"component": "Tests.Tinted", "property": "nosuch", "keys": [{"time": 0, "value": 1}]}],
        "events": [{"time": 0, "function": "Unheard"}, {"time": 0, "function": "Wide", "int": 3000000000},
                   {"time": 0, "function": "Low", "int": -2147483649}, {"time": 1e99, "function": "Late"}]}}],
        "transitions": [{"from": "A", "to": "Z", "trigger": "Go"}]}})");
    AnimatorControllerRef odd = AnimatorControllerRef::Load("ui/odd");
    // Faults in single parts do not fail the load, unlike the missing file and the invalid JSON
    // above.
    ASSERT_TRUE(odd);
    EXPECT_TRUE(
        h.Log().Contains("animations/ui/odd.json: states[0] (A): no clip from \"ui/gone\""));
    EXPECT_TRUE(
        h.Log().Contains("animations/ui/odd.json: states[1].clip.curves[0]: every key must have "
                         "the same kind of value"));
    EXPECT_TRUE(
        h.Log().Contains("animations/ui/odd.json: transitions[0]: there is no state \"Z\""));
    for (int i : {1, 2})
        EXPECT_TRUE(h.Log().Contains("animations/ui/odd.json: states[1].clip.events[" +
                                     std::to_string(i) +
                                     "]: \"int\" does not fit a 32-bit integer"));
    EXPECT_TRUE(h.Log().Contains(
        "animations/ui/odd.json: states[1].clip.events[3]: \"time\" must be a number from 0"));
    animator->SetController(odd);
    // A has no clip, so the test goes to B, whose curves and events produce the remaining
    // messages. B's clip has no name, which is why the messages quote an empty one.
    animator->Play("B");
    h.Step(2);
    EXPECT_TRUE(h.Log().Contains("Animator on Panel: clip \"\": no object at \"Nowhere\""));
    EXPECT_TRUE(h.Log().Contains("Animator on Panel: clip \"\": no Tests.Missing on \"Panel\""));
    EXPECT_TRUE(h.Log().Contains(
        "Animator on Panel: clip \"\": cannot animate \"nosuch\" of Tests.Tinted"));
    // The event is due at time 0 and the animator has stepped twice, yet the message must appear
    // once.
    EXPECT_EQ(
        h.Log().Count("Animator on Panel: no component has the animation event method \"Unheard\""),
        1);
}

TEST_F(AnimatorTest, SceneFileConfiguresAnimatorsAndControllerFields) {
    h.LoadSceneFromString("Menu", R"({"objects": [
        {"id": 1, "name": "Pause", "components": [
            {"class": "Tests.Tinted", "fields": {"IdleController": "ui/panel"}},
            {"class": "Engine.Animator", "fields": {"controller": "ui/panel", "updateMode": "UnscaledTime", "speed": 0.5}}]}]})");
    GameObject* pause = GameObject::Find("Pause");
    auto* a = pause->GetComponent<Animator>();
    EXPECT_EQ(a->GetUpdateMode(), engine::AnimatorUpdateMode::UnscaledTime);
    EXPECT_FLOAT_EQ(a->Speed(), 0.5f);
    EXPECT_TRUE(a->IsInState("Show"));
    // The two fields were read separately from the same resource name, and their references must
    // compare equal.
    EXPECT_EQ(pause->GetComponent<Tinted>()->IdleController, a->RuntimeAnimatorController());
    h.Step(2);
    // Two steps at speed 0.5 give 0.1 s of clip, so x is 1 of 10.
    EXPECT_NEAR(pause->GetTransform()->LocalPosition().x, 1, 1e-4);
}

TEST_F(AnimatorTest, AddedResolversAnimateWhatFieldsCannot) {
    // Resolvers stay registered for the whole process: the value lives as long as the resolver.
    auto shaderValue = std::make_shared<float>(0.0f);
    engine::AnimatedProperties::AddResolver([shaderValue](GameObject&, engine::Component* c,
                                                          std::string_view p,
                                                          engine::AnimatedProperty& out) {
        // Refusing everything but this one property matters because the resolver stays registered:
        // a wider match would also catch the curves of other tests in the process.
        if (c == nullptr || p != "material._Alpha") return false;
        out.owner = engine::Handle<engine::Object>(c);
        // A curve of plain numbers delivers its value in the first element.
        out.setNumbers = [shaderValue](const float* v, int) { *shaderValue = v[0]; };
        return true;
    });
    h.AddResource("animations/fx/fade",
                  R"({"controller": {"states": [{"name": "Fade", "clip": {"curves": [
        {"component": "Tests.Tinted", "property": "material._Alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}]}}]}})");
    animator->SetController(AnimatorControllerRef::Load("fx/fade"));
    h.Step(4);
    // The value falls from 1 to 0 in one second and four steps have passed, so 0.6 is left.
    EXPECT_NEAR(*shaderValue, 0.6f, 1e-4);
}

}  // namespace
