/*
 * Checks how JSON scene and template text becomes live objects, what is logged when the text is
 * wrong, and what survives a change of scene. Each test builds its own Harness, hands it text
 * under a name, then looks objects up and compares their fields. Spawner is the component whose
 * fields the text fills in, and Manager is one that outlives its scene. Queued loads take effect
 * while h.Step() runs, so tests read the returned operation after stepping.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/testing/harness.hpp"

namespace {

using engine::GameObject;
using engine::testing::Harness;

// Has fields of the kinds a scene can set: numbers, text, a list, and handles to an object, a
// transform and a script. woke is not reflected, so it turns true only through Awake.
class Spawner : public engine::ScriptComponent {
    ENGINE_CLASS(Spawner)
  public:
    int Count = 1;
    float Speed = 0;
    std::string Label;
    engine::Handle<GameObject> Target;
    engine::Handle<engine::Transform> Anchor;
    engine::Handle<Spawner> Partner;
    engine::List<int> Steps;
    bool woke = false;
    void Awake() override { woke = true; }
};
ENGINE_REGISTER(Spawner, "Tests.Scenes.Spawner", engine::kScriptComponentClassName);
// These strings are the keys used under "fields" in the scene text; a key not bound here, such as
// "Nope" below, is logged.
void Spawner::Reflect(engine::ClassBuilder<Spawner>& c) {
    c.Field("Count", &Spawner::Count);
    c.Field("Speed", &Spawner::Speed);
    c.Field("Label", &Spawner::Label);
    c.Field("Target", &Spawner::Target);
    c.Field("Anchor", &Spawner::Anchor);
    c.Field("Partner", &Spawner::Partner);
    c.Field("Steps", &Spawner::Steps);
}

// A manager kept across scene changes; a later copy destroys its own object.
class Manager : public engine::ScriptComponent {
    ENGINE_CLASS(Manager)
  public:
    static inline engine::Handle<Manager> Instance;
    static inline int awakes = 0;
    int frames = 0;
    int ticks = 0;
    // Counts once inside StartSequence, before the first wait, and once per frame after that, so
    // two steps after the start give ticks == 3.
    engine::Sequence Tick() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
    // The first copy to wake claims Instance and is kept across loads. A later copy finds Instance
    // set, destroys its own object and returns before it can overwrite the handle; awakes is
    // already raised by then, so it counts both copies.
    void Awake() override {
        ++awakes;
        if (Instance) {
            engine::Destroy(GetGameObject());
            return;
        }
        Instance = this;
        engine::DontDestroyOnLoad(GetGameObject());
    }
    void Update() override { ++frames; }
};
ENGINE_REGISTER(Manager, "Tests.Scenes.Manager", engine::kScriptComponentClassName);
void Manager::Reflect(engine::ClassBuilder<Manager>&) {}

// Hero refers to id "b" before Door is described, so references can only be resolved once the
// objects exist. Door names its class by the short form "Spawner". Its position is relative to its
// parent: 1 + 1 puts it at world x = 2.
const char* kLevel = R"({"objects": [
    {"id": "a", "name": "Hero", "tag": "Player", "layer": "Map", "position": [1, 2, 0],
     "components": [{"class": "Tests.Scenes.Spawner", "fields": {
        "Count": 3, "Speed": 2.5, "Label": "hero", "Target": {"ref": "b"}, "Anchor": {"ref": "b"},
        "Partner": {"ref": "b"}, "Steps": [1, 2, 3]}}]},
    {"id": "b", "name": "Door", "parent": "a", "position": [1, 0, 0],
     "components": [{"class": "Spawner"}]}
]})";

TEST(SceneTest, SceneFileSetsDesignerFieldsByNameIncludingReferences) {
    Harness h;
    h.LoadSceneFromString("Level", kLevel);
    GameObject* hero = GameObject::Find("Hero");
    GameObject* door = GameObject::Find("Door");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(door, nullptr);
    auto* s = hero->GetComponent<Spawner>();
    EXPECT_EQ(s->Count, 3);
    EXPECT_FLOAT_EQ(s->Speed, 2.5f);
    EXPECT_EQ(s->Label, "hero");
    // The same id "b" yields the object, its transform or its Spawner, depending on the type of
    // the field that receives it.
    EXPECT_EQ(s->Target.Get(), door);
    EXPECT_EQ(s->Anchor.Get(), door->GetTransform());
    EXPECT_EQ(s->Partner.Get(), door->GetComponent<Spawner>());
    EXPECT_EQ(s->Steps.Count(), 3);
    EXPECT_EQ(hero->Tag(), "Player");
    EXPECT_EQ(hero->Layer(), engine::Layers::NameToLayer("Map"));
    EXPECT_EQ(door->GetTransform()->Parent(), hero->GetTransform());
    EXPECT_FLOAT_EQ(door->GetTransform()->Position().x, 2.0f);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Level");
    EXPECT_TRUE(h.Log().Entries().empty());
}

// Four problems give four log lines, and their order follows the loading stages rather than the
// file: the missing parent of the last object comes first, then the unknown class and field, and
// the unresolved reference last.
TEST(SceneTest, BadSceneDataLogsOneLinePerProblemNamingTheFileAndTheRestLoads) {
    Harness h;
    h.LoadSceneFromString("Broken", R"({"objects": [
        {"id": 1, "name": "Good", "components": [{"class": "Tests.Scenes.Spawner", "fields": {"Count": 5}}]},
        {"id": 2, "name": "Unknown", "components": [{"class": "Tests.NoSuchClass"}]},
        {"id": 3, "name": "BadField", "components": [{"class": "Tests.Scenes.Spawner", "fields": {"Nope": 1, "Count": 7}}]},
        {"id": 4, "name": "BadRef", "components": [{"class": "Tests.Scenes.Spawner", "fields": {"Target": {"ref": 99}}}]},
        {"id": 5, "name": "Orphan", "parent": 42}
    ]})");
    auto lines = h.Log().Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (auto& l : lines) EXPECT_EQ(l.rfind("scenes/Broken.scene: ", 0), 0u) << l;
    EXPECT_NE(lines[0].find("missing id \"42\""), std::string::npos);
    EXPECT_NE(lines[1].find("Tests.NoSuchClass"), std::string::npos);
    EXPECT_NE(lines[2].find("\"Nope\""), std::string::npos);
    EXPECT_NE(lines[3].find("missing id \"99\""), std::string::npos);
    EXPECT_EQ(GameObject::Find("Good")->GetComponent<Spawner>()->Count, 5);
    EXPECT_EQ(GameObject::Find("BadField")->GetComponent<Spawner>()->Count, 7);
    EXPECT_NE(GameObject::Find("Orphan"), nullptr);
    EXPECT_NE(GameObject::Find("Unknown"), nullptr);
}

TEST(SceneTest, MalformedSceneFileIsLoggedAndNothingCrashes) {
    Harness h;
    // AddScene makes text available under a name, and LoadSceneNow loads it within the call. Text
    // that is not JSON and JSON whose "objects" is not a list add one log entry each.
    h.AddScene("Garbage", "{ not json");
    h.AddScene("WrongShape", R"({"objects": 3})");
    EXPECT_FALSE(h.GetEngine().Scenes().LoadSceneNow("Garbage"));
    h.GetEngine().Scenes().LoadSceneNow("WrongShape");
    EXPECT_EQ(h.Log().Entries().size(), 2u);
    EXPECT_EQ(h.Log().Lines()[0], "scenes/Garbage.scene: the file is not valid JSON");
}

TEST(SceneTest, LoadAtOnceTakesEffectInTheNextFrameAndAPersistentObjectSurvivesItsCopy) {
    Harness h;
    // Statics outlive a test, so both are reset here; a leftover Instance or count would spoil the
    // checks on awakes and on which copy stays.
    Manager::Instance = nullptr;
    Manager::awakes = 0;
    const char* withManager =
        R"({"objects": [{"name": "Manager", "components": [{"class": "Tests.Scenes.Manager"}]},
                                             {"name": "Prop"}]})";
    h.LoadSceneFromString("First", withManager);
    h.AddScene("Second", withManager);
    Manager::Instance->StartSequence(Manager::Instance->Tick());
    engine::Handle<GameObject> prop(GameObject::Find("Prop"));
    auto op = engine::SceneManager::LoadScene("Assets/Scenes/Second.scene");
    EXPECT_TRUE(prop);  // the rest of this frame runs in the old scene
    EXPECT_FALSE(op->IsDone());
    h.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(prop);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Second");
    // One Awake came from each scene's Manager. The second destroyed its own object there, which
    // is why only one is found below.
    EXPECT_EQ(Manager::awakes, 2);
    EXPECT_EQ(engine::FindObjectsOfType<Manager>().size(), 1u);
    h.Step();
    EXPECT_EQ(Manager::Instance->frames, 2);
    EXPECT_EQ(Manager::Instance->ticks, 3);  // its sequence survived the scene load
    EXPECT_NE(GameObject::Find("Prop"), prop.Get());
}

TEST(SceneTest, BackgroundLoadReportsRisingProgressThenReplacesTheScene) {
    Harness h;
    h.LoadSceneFromString("Menu", R"({"objects": [{"name": "MenuOnly"}]})");
    h.AddScene("Level", kLevel);
    auto op = engine::SceneManager::LoadSceneAsync("Level");
    float last = op->Progress();
    EXPECT_EQ(last, 0.0f);
    // The limit of 10 frames ends the loop if the load never completes, so the check after it
    // fails instead of the test hanging.
    for (int i = 0; i < 10 && !op->IsDone(); ++i) {
        h.Step();
        EXPECT_GE(op->Progress(), last);
        last = op->Progress();
    }
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(GameObject::Find("MenuOnly"), nullptr);
    EXPECT_NE(GameObject::Find("Hero"), nullptr);
}

TEST(SceneTest, ASequenceCanWaitForABackgroundLoad) {
    Harness h;
    h.AddScene("Level", kLevel);
    auto* host = h.Create("Loader")->AddComponent<Manager>();
    // The sequence runs on this object, so the object must outlive the scene change or the wait
    // would end with it.
    engine::DontDestroyOnLoad(host->GetGameObject());
    bool loaded = false;
    // The flag is a parameter, which a coroutine keeps in its own frame across waits; lambda
    // captures would stay in the lambda object, which could be gone on resume.
    struct Waiter {
        static engine::Sequence Run(bool* flag) {
            auto op = engine::SceneManager::LoadSceneAsync("Level");
            co_await op->Wait();
            *flag = GameObject::Find("Hero") != nullptr;
        }
    };
    host->StartSequence(Waiter::Run(&loaded));
    h.Step(5);
    EXPECT_TRUE(loaded);
}

TEST(SceneTest, MissingSceneIsLoggedAndTheCurrentSceneStays) {
    Harness h;
    h.LoadSceneFromString("Menu", R"({"objects": [{"name": "MenuOnly"}]})");
    auto op = engine::SceneManager::LoadScene("Nowhere");
    h.Step();
    EXPECT_TRUE(op->Failed());
    EXPECT_NE(GameObject::Find("MenuOnly"), nullptr);
    EXPECT_EQ(h.Log().Entries().size(), 1u);
}

TEST(SceneTest, TemplatesInstantiateAtAPlaceAndWakeInsideTheCall) {
    Harness h;
    h.AddResource("Canvas/WinScreen", R"({"objects": [
        {"id": 1, "name": "WinScreen", "active": true, "components": [{"class": "Tests.Scenes.Spawner", "fields": {"Target": {"ref": 2}}}]},
        {"id": 2, "name": "Star", "parent": 1, "position": [0, 1, 0]}]})");
    h.AddResource("Canvas/CountDown", R"({"objects": [{"name": "CountDown", "active": false,
        "components": [{"class": "Tests.Scenes.Spawner"}]}]})");
    auto tpl = engine::Resources::LoadTemplate("Canvas/WinScreen");
    ASSERT_NE(tpl, nullptr);
    // Awake has run by the time Instantiate returns. Id 2 became the new child, so Target points
    // inside this instance, and Star's local offset gives world y = 0 + 1.
    GameObject* win = engine::Instantiate(*tpl, {5, 0, 0}, engine::Quaternion::Identity());
    auto* s = win->GetComponent<Spawner>();
    EXPECT_TRUE(s->woke);
    EXPECT_EQ(s->Target.Get(), win->GetTransform()->GetChild(0)->GetGameObject());
    EXPECT_FLOAT_EQ(s->Target->GetTransform()->Position().y, 1.0f);
    EXPECT_FLOAT_EQ(win->GetTransform()->Position().x, 5.0f);

    GameObject* countDown = engine::Instantiate(
        *engine::Resources::LoadTemplate("Canvas/CountDown"), win->GetTransform());
    EXPECT_FALSE(countDown->ActiveSelf());  // stored inactive: wakes at its first activation
    EXPECT_FALSE(countDown->GetComponent<Spawner>()->woke);
    countDown->SetActive(true);
    EXPECT_TRUE(countDown->GetComponent<Spawner>()->woke);
    EXPECT_EQ(engine::Resources::LoadTemplate("Canvas/Nothing"), nullptr);
}

TEST(SceneTest, CopyOfALiveObjectTakesItsRunTimeValuesAndRemapsInnerReferences) {
    Harness h;
    h.LoadSceneFromString("Level", kLevel);
    GameObject* hero = GameObject::Find("Hero");
    GameObject* outside = h.Create("Outside");
    auto* s = hero->GetComponent<Spawner>();
    // These values differ from the file, so a copy built from the scene text would show 3 and
    // "hero" instead.
    s->Count = 0;
    s->Label = "changed";
    GameObject* door = GameObject::Find("Door");
    // Outside is not below Hero, so the copied Door must keep pointing at it, while references to
    // Door must switch to the copied Door.
    door->GetComponent<Spawner>()->Target = outside;
    GameObject* copy = engine::Instantiate(hero, {0, 10, 0}, engine::Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    auto* cs = copy->GetComponent<Spawner>();
    EXPECT_EQ(cs->Count, 0);
    EXPECT_EQ(cs->Label, "changed");
    GameObject* copiedDoor = copy->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_EQ(cs->Target.Get(), copiedDoor);
    EXPECT_EQ(cs->Partner.Get(), copiedDoor->GetComponent<Spawner>());
    EXPECT_EQ(copiedDoor->GetComponent<Spawner>()->Target.Get(), outside);
    EXPECT_EQ(copy->Tag(), "Player");
    EXPECT_FLOAT_EQ(copiedDoor->GetTransform()->Position().y, 10.0f);
    EXPECT_TRUE(h.Log().Entries().empty());
}

TEST(SceneTest, UnusedTemplatesAreReleased) {
    Harness h;
    h.AddResource("Soul", R"({"objects": [{"name": "Soul"}]})");
    {
        // tpl keeps the template in use, so the first unload leaves it cached; once the block ends
        // and tpl is gone, the next unload drops the count to 0.
        auto tpl = engine::Resources::LoadTemplate("Soul");
        EXPECT_EQ(h.GetEngine().Resources().CachedTemplateCount(), 1u);
        engine::Resources::UnloadUnusedAssets();
        EXPECT_EQ(h.GetEngine().Resources().CachedTemplateCount(), 1u);
    }
    engine::Resources::UnloadUnusedAssets();
    EXPECT_EQ(h.GetEngine().Resources().CachedTemplateCount(), 0u);
}

}  // namespace
