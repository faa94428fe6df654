/*
 * Checks when component callbacks run and when objects stop being visible to the rest of the
 * program. Recorder writes each callback as "Label.Callback" into one global list, and the tests
 * step the engine frame by frame and compare that list with the expected order. The list is shared
 * by all tests here, so it has to be cleared before each one; the fixture does this, and the one
 * test without the fixture does it itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/registry.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::GameObject;
using engine::testing::Harness;

// Global and not a member, because OnDestroy entries must still be readable after the component,
// and in the shutdown test the whole engine, is gone.
std::vector<std::string> calls;

class Recorder : public engine::ScriptComponent {
    ENGINE_CLASS(Recorder)
  public:
    // Stays "?" until a scene field or the test sets it. On an active object AddComponent runs
    // Awake and OnEnable before it returns, so those two entries still carry "?".
    std::string Label = "?";
    // Kept apart from the call list, so clearing the list does not reset it.
    int Updates = 0;
    void Awake() override { calls.push_back(Label + ".Awake"); }
    void OnEnable() override { calls.push_back(Label + ".OnEnable"); }
    void Start() override { calls.push_back(Label + ".Start"); }
    void FixedUpdate() override { calls.push_back(Label + ".FixedUpdate"); }
    void Update() override {
        ++Updates;
        calls.push_back(Label + ".Update");
    }
    void LateUpdate() override { calls.push_back(Label + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(Label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(Label + ".OnDestroy"); }
};
ENGINE_REGISTER(Recorder, "Tests.Recorder", engine::kScriptComponentClassName);
void Recorder::Reflect(engine::ClassBuilder<Recorder>& c) {
    c.Field("Label", &Recorder::Label);
}

// Counts before it throws, so the count shows that the callback is entered again in the next
// frame.
class Thrower : public engine::ScriptComponent {
  public:
    int Updates = 0;
    void Update() override {
        ++Updates;
        throw std::runtime_error("boom");
    }
};

// Picks the entries that end in the suffix, in call order. Pass the leading dot: ".Update" matches
// "R.Update" but not "R.FixedUpdate", which "Update" alone would match too. The size test comes
// first because the subtraction is unsigned and would wrap for an entry shorter than the suffix.
std::vector<std::string> Only(const std::string& suffix) {
    std::vector<std::string> out;
    for (auto& c : calls) {
        if (c.size() >= suffix.size() &&
            c.compare(c.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(c);
    }
    return out;
}

class LifecycleTest : public ::testing::Test {
  protected:
    // Runs after the harness member is built, so each test body starts with an empty list.
    void SetUp() override { calls.clear(); }
    Harness h;
};

TEST_F(LifecycleTest, SceneWakesEveryObjectBeforeAnyStartThenRunsTheFrameInOrder) {
    // C is a child of A but is listed last, so the expected order follows the scene list and not
    // the tree. B is named by its short class name to show that scenes accept both forms.
    h.LoadSceneFromString("Level", R"({"objects": [
        {"id": 1, "name": "A", "components": [{"class": "Tests.Recorder", "fields": {"Label": "A"}}]},
        {"id": 2, "name": "B", "components": [{"class": "Recorder", "fields": {"Label": "B"}}]},
        {"id": 3, "name": "C", "parent": 1, "components": [{"class": "Tests.Recorder", "fields": {"Label": "C"}}]}
    ]})");
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable",
                                               "C.Awake", "C.OnEnable"}));
    calls.clear();
    h.SetFrameDelta(0.02f);  // exactly one physics step per frame
    h.Step();
    // Each phase runs over all components before the next phase begins; Start comes before the
    // first FixedUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Start", "B.Start", "C.Start", "A.FixedUpdate",
                                               "B.FixedUpdate", "C.FixedUpdate", "A.Update",
                                               "B.Update", "C.Update", "A.LateUpdate",
                                               "B.LateUpdate", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesInsideTheCallAndStartsLater) {
    GameObject* go = h.Create("Dropped");
    auto* r = go->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"?.Awake", "?.OnEnable"}));
    r->Label = "set-by-creator";  // Start sees what the creator set after the add
    h.Step();
    EXPECT_EQ(Only(".Start"), (std::vector<std::string>{"set-by-creator.Start"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtItsFirstActivation) {
    GameObject* go = h.Create("Later");
    // Switched off before the component is added, so Awake has not run when the label is set, and
    // the later entries read "L" and not "?".
    go->SetActive(false);
    go->AddComponent<Recorder>()->Label = "L";
    EXPECT_TRUE(calls.empty());
    h.Step();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"L.Awake", "L.OnEnable"}));
    // One more off and on cycle adds an OnDisable and a second OnEnable, but Awake stays at one
    // for the component's life.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(Only(".Awake").size(), 1u);
    EXPECT_EQ(Only(".OnEnable").size(), 2u);
    EXPECT_EQ(Only(".OnDisable").size(), 1u);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndParentDeactivationReachesChildren) {
    GameObject* parent = h.Create("P");
    GameObject* child = h.Create("C");
    child->GetTransform()->SetParent(parent->GetTransform());
    auto* r = child->AddComponent<Recorder>();
    h.Step();
    EXPECT_EQ(r->Updates, 1);
    r->SetEnabled(false);
    EXPECT_FALSE(r->IsActiveAndEnabled());
    h.Step();
    EXPECT_EQ(r->Updates, 1);
    // Enabled again so that the parent's state is the only thing left that can hold the update
    // count at 1.
    r->SetEnabled(true);
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own flag is untouched; only the combined state through its parents is off, and
    // that is what updates and Find go by.
    EXPECT_TRUE(child->ActiveSelf());
    h.Step();
    EXPECT_EQ(r->Updates, 1);
    EXPECT_EQ(GameObject::Find("C"), nullptr);
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsGoneAtOnceAndIsRemovedAtTheEndOfTheFrame) {
    GameObject* go = h.Create("Victim");
    auto* r = go->AddComponent<Recorder>();
    r->Label = "V";
    engine::Handle<GameObject> handle(go);
    engine::Handle<Recorder> compHandle(r);
    // Lets the component wake, start and run a frame first, so that after the clear only the calls
    // caused by the destruction can appear.
    h.Step();
    calls.clear();
    engine::Destroy(go);
    // Handles to the object and to its component both turn false inside Destroy, while the raw
    // pointer can still be read until the next step.
    EXPECT_FALSE(handle);
    EXPECT_FALSE(compHandle);
    EXPECT_EQ(GameObject::Find("Victim"), nullptr);
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(go->Name(), "Victim");  // memory lives to the end of the frame
    EXPECT_TRUE(calls.empty());
    engine::Destroy(go);  // twice does nothing
    h.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"V.OnDisable", "V.OnDestroy"}));
    EXPECT_EQ(h.GetEngine().Objects().size(), 0u);
}

// Does not use the fixture: the harness must end inside the test body, so that the calls made by
// its destructor can be compared afterwards.
TEST(LifecycleShutdownTest, ShuttingDownDisablesAndDestroysEveryLiveObject) {
    calls.clear();
    {
        Harness h;
        h.Create("Kept")->AddComponent<Recorder>()->Label = "K";
        h.Step();
        calls.clear();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"K.OnDisable", "K.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    GameObject* go = h.Create("Timed");
    engine::Handle<GameObject> handle(go);
    engine::Destroy(go, 0.5f);
    h.StepSeconds(0.4f);
    EXPECT_TRUE(handle);
    // Game time is now about 0.6 s, past the 0.5 s delay; at 0.4 s the handle still held.
    h.StepSeconds(0.2f);
    EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, FindingSkipsSwitchedOffObjectsAndKeepsCreationOrder) {
    GameObject* a = h.Create("Enemy");
    a->SetTag("NPC");
    GameObject* b = h.Create("Enemy");
    b->SetTag("NPC");
    GameObject* c = h.Create("Enemy");
    c->SetTag("NPC");
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("NPC"), (std::vector<GameObject*>{a, c}));
    EXPECT_EQ(GameObject::FindWithTag("NPC"), a);
    // Every object made so far carries "NPC", so nothing matches the default tag until "x" is
    // created below.
    EXPECT_EQ(GameObject::FindWithTag("Untagged"), nullptr);
    EXPECT_EQ(h.Create("x")->Tag(), "Untagged");
}

TEST_F(LifecycleTest, AnExceptionEndsOnlyThatCallbackAndIsLoggedWithTheClassName) {
    GameObject* go = h.Create("T");
    auto* t = go->AddComponent<Thrower>();
    auto* r = h.Create("R")->AddComponent<Recorder>();
    // Two frames show both halves of the rule: the throwing component is called again in the
    // second frame, and the other one loses no update in either.
    h.Step(2);
    EXPECT_EQ(t->Updates, 2);
    EXPECT_EQ(r->Updates, 2);
    ASSERT_FALSE(h.Log().Entries().empty());
    EXPECT_NE(h.Log().Lines().front().find("Thrower"), std::string::npos);
    EXPECT_NE(h.Log().Lines().front().find("Update threw: boom"), std::string::npos);
}

TEST_F(LifecycleTest, TimeScaleZeroStopsGameTimeAndPhysicsButNotFrames) {
    auto* r = h.Create("R")->AddComponent<Recorder>();
    h.Step();
    engine::Time::SetTimeScale(0);
    calls.clear();
    // Read after the scale is set to zero, so the three frames that follow must leave it exactly
    // equal.
    float before = engine::Time::GameTime();
    h.Step(3);
    EXPECT_EQ(engine::Time::GameTime(), before);
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
    EXPECT_TRUE(Only(".FixedUpdate").empty());
    EXPECT_EQ(Only(".Update").size(), 3u);
    EXPECT_GT(engine::Time::UnscaledDeltaTime(), 0.0f);
    (void)r;
}

TEST_F(LifecycleTest, FrameDeltaIsCappedAtAThirdOfASecond) {
    // Two seconds are asked for in one frame, but the components see a third of a second.
    h.SetFrameDelta(2.0f);
    h.Step();
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 1.0f / 3.0f);
}

}  // namespace
