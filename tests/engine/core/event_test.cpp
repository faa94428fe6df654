/*
 * Checks that events and messages reach the right handlers in the right order. Event lists are
 * built in code from member functions or lambdas, while DesignerEvent lists also come from scene
 * text, so their targets and methods must be registered by name. Handlers record what they receive
 * in their own component, and the tests compare those records after each raise.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/designer_event.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/event.hpp"
#include "engine/core/registry.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::testing::Harness;

// Registers no method by name, so it works with Add on an event but gives SendMessage nothing to
// call. The message test uses it as the object that has a component but no receiver.
struct Listener : engine::ScriptComponent {
    std::vector<int> got;
    engine::Event<int>* source = nullptr;
    void OnValue(int v) { got.push_back(v); }
    // Changes the list while Raise is walking it. source is followed without a check, so it must
    // be set before the first raise.
    void RemoveSelf(int v) {
        got.push_back(v);
        source->Remove(this, &Listener::RemoveSelf);
    }
};

class Receiver : public engine::ScriptComponent {
    ENGINE_CLASS(Receiver)
  public:
    int serialized = 0;
    int last = -1;
    void OnSerialize() { ++serialized; }
    void Take(int v) { last = v; }
};
ENGINE_REGISTER(Receiver, "Tests.Receiver", engine::kScriptComponentClassName);
void Receiver::Reflect(engine::ClassBuilder<Receiver>& c) {
    c.Method("OnSerialize", &Receiver::OnSerialize);
    c.Method("Take", &Receiver::Take);
}

TEST(EventTest, RaiseCallsTheListAsItWasAndMemberHandlersAreWeak) {
    Harness h;
    engine::Event<int> e;
    auto* a = h.Create("A")->AddComponent<Listener>();
    auto* b = h.Create("B")->AddComponent<Listener>();
    a->source = &e;
    e.Add(a, &Listener::RemoveSelf);
    e.Add(b, &Listener::OnValue);
    e.Add(b, &Listener::OnValue);  // twice: called twice
    e.Raise(1);
    // The first raise removed a's only entry, so a stays at {1} while b, listed twice, gets 2
    // twice.
    e.Raise(2);
    EXPECT_EQ(a->got, (std::vector<int>{1}));
    EXPECT_EQ(b->got, (std::vector<int>{1, 1, 2, 2}));
    EXPECT_TRUE(e.Remove(b, &Listener::OnValue));  // one occurrence
    // One of b's two entries is left, so its record grows from four values to five.
    e.Raise(3);
    EXPECT_EQ(b->got.size(), 5u);
    engine::Destroy(b->GetGameObject());
    e.Raise(4);  // a destroyed listener is never called
    EXPECT_EQ(b->got.size(), 5u);
    EXPECT_EQ(e.Count(), 0);
}

TEST(EventTest, NoSubscribersRaisesNothingAndFreeHandlersAreRemovedById) {
    engine::Event<int, int> e;
    e.Raise(1, 2);
    int sum = 0;
    // A lambda has no owner to name in Remove, so the returned id is kept for that. Of the three
    // raises only the middle one finds it subscribed, which gives 1 + 2 = 3.
    auto id = e.Add([&](int x, int y) { sum += x + y; });
    e.Raise(1, 2);
    EXPECT_TRUE(e.Remove(id));
    e.Raise(1, 2);
    EXPECT_EQ(sum, 3);
}

TEST(EventTest, MessagesRunEveryReceiverAndPassSilentlyOverObjectsWithout) {
    Harness h;
    auto* go = h.Create("Target");
    auto* r1 = go->AddComponent<Receiver>();
    // A second component of the same class on one object: a message must reach both, not just the
    // first match.
    auto* r2 = go->AddComponent<Receiver>();
    auto* plain = h.Create("Plain");
    plain->AddComponent<Listener>();
    go->SendMessage("OnSerialize");
    go->SendMessage("Take", engine::Value(5));
    plain->SendMessage("OnSerialize");
    h.Create("Empty")->SendMessage("CheckpointActivation");
    EXPECT_EQ(r1->serialized, 1);
    EXPECT_EQ(r2->serialized, 1);
    EXPECT_EQ(r2->last, 5);
    EXPECT_TRUE(h.Log().Entries().empty());
}

}  // namespace

namespace {

class Switch : public engine::ScriptComponent {
    ENGINE_CLASS(Switch)
  public:
    engine::DesignerEvent<int> OnToggle;
    std::vector<std::string> heard;
    void Ping() { heard.push_back("ping"); }
    void Level(int v) { heard.push_back("level " + std::to_string(v)); }
};
ENGINE_REGISTER(Switch, "Tests.Switch", engine::kScriptComponentClassName);
void Switch::Reflect(engine::ClassBuilder<Switch>& c) {
    c.Field("OnToggle", &Switch::OnToggle);
    c.Method("Ping", &Switch::Ping);
    c.Method("Level", &Switch::Level);
}

TEST(DesignerEventTest, SceneListenersRunFirstInSceneOrderThenRunTimeOnes) {
    engine::testing::Harness h;
    // Mode "int" passes the stored 4, "dynamic" passes the value given to Invoke, and the entries
    // without a mode call Ping, which takes no argument. The second entry uses the short class
    // name, which must resolve as the full one does.
    h.LoadSceneFromString("Ui", R"({"objects": [
        {"id": 1, "name": "Button", "components": [{"class": "Tests.Switch", "fields": {"OnToggle": {"listeners": [
            {"target": {"ref": 2}, "class": "Tests.Switch", "method": "Level", "mode": "int", "argument": 4},
            {"target": {"ref": 2}, "class": "Switch", "method": "Level", "mode": "dynamic"},
            {"target": {"ref": 3}, "class": "Tests.Switch", "method": "Ping"},
            {"target": {"ref": 2}, "class": "Tests.Switch", "method": "Ping"}]}}}]},
        {"id": 2, "name": "Door", "components": [{"class": "Tests.Switch"}]},
        {"id": 3, "name": "Gone", "components": [{"class": "Tests.Switch"}]}
    ]})");
    auto* button = engine::GameObject::Find("Button")->GetComponent<Switch>();
    auto* door = engine::GameObject::Find("Door")->GetComponent<Switch>();
    EXPECT_EQ(button->OnToggle.PersistentListenerCount(), 4);
    engine::Destroy(
        engine::GameObject::Find("Gone"));  // a listener whose target is gone is skipped
    button->OnToggle.AddListener(
        [&](int v) { door->heard.push_back("code " + std::to_string(v)); });
    // Invoke(9) gives "level 4" from the stored argument, "level 9" from the dynamic one, one
    // "ping" because the other target is destroyed, then "code 9" from the listener added in code.
    button->OnToggle.Invoke(9);
    EXPECT_EQ(door->heard, (std::vector<std::string>{"level 4", "level 9", "ping", "code 9"}));
    EXPECT_TRUE(h.Log().Entries().empty());
}

}  // namespace
