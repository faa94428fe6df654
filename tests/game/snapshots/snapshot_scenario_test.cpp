/*
 * Plays whole rounds of saving and restoring in a running level and pins down what a snapshot
 * holds, what a restore brings back and what it leaves alone. The fixture registers the walker
 * template, loads levels built as JSON and runs one physics step, after which SaveLoadMenu has its
 * main snapshot. Tests then change or destroy live objects, call LoadGame and compare.
 * LoadGame(false) goes back to the main snapshot, LoadGame(true) to the additional one. Values in
 * the template, the level and the live object are kept different, so a result shows where it came
 * from.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/object_identifier.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "tests/game/snapshots/fixtures.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::ObjectIdentifier;
using game::SaveLoadMenu;
using json = nlohmann::json;
using snapshot_fixtures::Walker;

constexpr const char* kWalkerTemplate = "Enemies/Walker";

json Component(const char* cls, json fields = json::object()) {
    return {{"class", cls}, {"fields", std::move(fields)}};
}

// This component is what brings an object into the snapshot: the menu object has none and is not
// counted among the sceneObjects.
json Identifier(const std::string& templateName = kWalkerTemplate) {
    return Component("Assets.Scripts.ObjectIdentifier", {{"templateName", templateName}});
}

json MenuObject() {
    return {{"id", "menu"},
            {"name", "SaveLoadMenu"},
            {"components", json::array({Component("Assets.Scripts.SaveLoadMenu")})}};
}

json WalkerObject(const std::string& name, std::vector<float> position, json fields = {},
                  const std::string& templateName = kWalkerTemplate) {
    // The default argument {} arrives as a null value, not as an empty object, so it is replaced
    // before it becomes the "fields" of the component.
    if (fields.is_null()) fields = json::object();
    // Id and name are the same, so a child can give its parent by the visible name.
    return {{"id", name},
            {"name", name},
            {"tag", "NPC"},
            {"position", position},
            {"components", json::array({Component("Tests.Snapshots.Walker", std::move(fields)),
                                        Identifier(templateName)})}};
}

std::string Document(std::vector<json> objects) {
    return json{{"objects", objects}}.dump();
}

class SnapshotScenario : public ::testing::Test {
  protected:
    SnapshotScenario() {
        // Health 3 belongs to the template alone; a test that packs another number can tell a
        // packed value from a template default.
        h.AddResource(kWalkerTemplate,
                      Document({WalkerObject("Walker", {0, 0, 0}, {{"Health", 3}})}));
    }

    // Loads a level and runs it up to its first snapshot.
    void StartLevel(std::vector<json> objects, const std::string& name = "Level") {
        // The manager goes in front of the test's own objects, which makes it the first one when a
        // test adds a second manager.
        objects.insert(objects.begin(), MenuObject());
        h.LoadSceneFromString(name, Document(std::move(objects)));
        h.StepPhysics(1);
        ASSERT_NE(Menu(), nullptr);
        ASSERT_TRUE(Menu()->MainSaveGame());
    }

    // Looked up anew on each call, since the instance exists only once a level has brought it up.
    SaveLoadMenu* Menu() { return SaveLoadMenu::Instance.Get(); }
    // Null stands for a missing object as well as for an object without a Walker.
    Walker* FindWalker(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go != nullptr ? go->GetComponent<Walker>() : nullptr;
    }
    // Destroys the object and lets the frame remove it.
    void Kill(GameObject* go) {
        engine::Destroy(go);
        h.Step();
    }

    engine::testing::Harness h;
};

// Compares each axis with a small tolerance, as positions pass through float transforms.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(SnapshotScenario, FirstSnapshotComesOnePhysicsStepAfterTheStart) {
    h.SetFrameDelta(0.005f);
    h.LoadSceneFromString("Level", Document({MenuObject(), WalkerObject("A", {5, 1, 0})}));
    auto& clock = h.GetClock();
    // Runs frame by frame up to the first physics step. In each frame before it the manager may
    // still be absent, and if it is there it must not hold a snapshot yet.
    while (clock.physicsStepCount == 0) {
        if (SaveLoadMenu* menu = Menu()) {
            EXPECT_FALSE(menu->MainSaveGame());
        }
        h.Step();
    }
    ASSERT_NE(Menu(), nullptr);
    ASSERT_TRUE(Menu()->MainSaveGame());
    EXPECT_EQ(Menu()->MainSaveGame()->sceneObjects.size(), 1u);
    // The level gives no id, so this one was assigned on the way to the first snapshot; in the
    // main menu, where none is taken, it stays empty.
    EXPECT_EQ(GameObject::Find("A")->GetComponent<ObjectIdentifier>()->id.size(), 36u);
    EXPECT_FALSE(Menu()->AdditionalSaveGame);
    // SaveGame sets both counters itself, as the test with two snapshots in a row shows by zeroing
    // them first.
    EXPECT_EQ(Menu()->Lives, 2);
    EXPECT_EQ(Menu()->HitPoints, 1);
    // No hero in this build: its part of the snapshot is skipped with a line.
    EXPECT_TRUE(
        h.Log().Contains("SaveLoadMenu.SaveGame: there is no hero in the scene; its part "
                         "is skipped"));
}

TEST_F(SnapshotScenario, TheMainMenuTakesNoSnapshot) {
    h.LoadSceneFromString("MainMenu", Document({MenuObject(), WalkerObject("A", {5, 1, 0})}));
    // Five steps, although a single one is enough for a snapshot in a level: the scene's name
    // makes the difference.
    h.StepPhysics(5);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_FALSE(Menu()->MainSaveGame());
    EXPECT_TRUE(GameObject::Find("A")->GetComponent<ObjectIdentifier>()->id.empty());
}

TEST_F(SnapshotScenario, ASecondManagerDestroysItsOwnObject) {
    json second = MenuObject();
    // A separate id and name let both managers stand in one document and be told apart afterwards.
    second["id"] = "menu2";
    second["name"] = "Second menu";
    StartLevel({second});
    EXPECT_EQ(GameObject::Find("Second menu"), nullptr);
    EXPECT_EQ(Menu()->GetGameObject()->Name(), "SaveLoadMenu");
}

TEST_F(SnapshotScenario, AKilledEnemyComesBackFromItsTemplateWithItsPackedFields) {
    StartLevel({WalkerObject("Bee", {5, 1, 0}, {{"Health", 4}, {"Mood", "angry"}})});
    GameObject* original = GameObject::Find("Bee");
    // Copied before the kill, because the object is gone by the time its replacement is compared
    // with it.
    std::string id = original->GetComponent<ObjectIdentifier>()->id;
    Walker* bee = original->GetComponent<Walker>();
    // Three values of Health are now in play: 3 in the template, 4 in the snapshot and 0 in the
    // live object. The restore must give 4.
    bee->Health = 0;
    original->GetTransform()->SetPosition({9, 9, 0});
    Kill(original);

    for (int death = 0; death < 2; ++death) {
        SCOPED_TRACE(death);
        Menu()->LoadGame(false);
        GameObject* back = GameObject::Find("Bee");
        ASSERT_NE(back, nullptr);
        ExpectNear(back->GetTransform()->Position(), {5, 1, 0});
        EXPECT_EQ(back->GetTransform()->Parent(), nullptr);
        Walker* restored = back->GetComponent<Walker>();
        EXPECT_EQ(restored->Health, 4);  // packed, not the template's 3
        EXPECT_EQ(restored->Mood, "angry");
        // Each round makes a fresh copy, so the count is 1 in the second round too and does not
        // add up.
        EXPECT_EQ(restored->activations, 1);
        EXPECT_EQ(back->GetComponent<ObjectIdentifier>()->id, id);
        // The template brings an identifier of its own; the packed one is written into it and not
        // added beside it.
        EXPECT_EQ(back->GetComponents<ObjectIdentifier>().size(), 1u);
        // The snapshot now follows the copy, so a second death brings it back again.
        EXPECT_EQ(Menu()->MainSaveGame()->sceneObjects[0].referenceObject.Get(), back);
        Kill(back);
    }
}

TEST_F(SnapshotScenario, AnEnemySwitchedOffAtTheSnapshotIsNeitherPackedNorRestored) {
    json far = WalkerObject("Far", {40, 0, 0});
    far["active"] = false;
    json dormant = WalkerObject("Dormant", {45, 0, 0});
    dormant["active"] = false;
    StartLevel({WalkerObject("Near", {1, 0, 0}), far, dormant});
    EXPECT_EQ(Menu()->MainSaveGame()->sceneObjects.size(), 1u);

    // Both come into range later; one dies, the other is hurt.
    GameObject* farObject = nullptr;
    GameObject* dormantObject = nullptr;
    // Picks both objects out of the engine's full list while they are still inactive.
    for (auto& go : h.GetEngine().Objects()) {
        if (go->Name() == "Far") farObject = go.get();
        if (go->Name() == "Dormant") dormantObject = go.get();
    }
    farObject->SetActive(true);
    dormantObject->SetActive(true);
    dormantObject->GetComponent<Walker>()->Health = 1;
    Kill(farObject);

    Menu()->LoadGame(false);
    EXPECT_EQ(GameObject::Find("Far"), nullptr);
    // Health stays at the hurt value and activations at 0, so the restore did not touch an object
    // that it had not packed, even though it is active now. Near, restored in the same call,
    // counts 1.
    EXPECT_EQ(dormantObject->GetComponent<Walker>()->Health, 1);
    EXPECT_EQ(dormantObject->GetComponent<Walker>()->activations, 0);
    EXPECT_EQ(FindWalker("Near")->activations, 1);
}

TEST_F(SnapshotScenario, AnIdentifiedChildCreatedSinceIsDestroyedButTheSameObjectAtTheTopStays) {
    json eye = {{"id", "eye"},
                {"name", "Eye"},
                {"parent", "Boss"},
                {"components", json::array({Identifier()})}};
    StartLevel({WalkerObject("Boss", {0, 0, 0}), eye});
    GameObject* boss = GameObject::Find("Boss");

    GameObject* child = h.Create("Spawned");
    // Both spawned objects carry an identifier but have no entry in the snapshot. They differ only
    // in their place: one hangs under a packed object, the other at the top.
    child->AddComponent<ObjectIdentifier>();
    child->GetTransform()->SetParent(boss->GetTransform());
    GameObject* top = h.Create("Spawned");
    top->AddComponent<ObjectIdentifier>();

    Menu()->LoadGame(false);
    // The restore clears unknown identified objects from below the boss. Eye sits there too but is
    // kept, because the snapshot lists it.
    EXPECT_FALSE(child->IsAlive());
    EXPECT_TRUE(top->IsAlive());
    GameObject* eyeObject = GameObject::Find("Eye");
    ASSERT_NE(eyeObject, nullptr);  // it was there at the snapshot
    EXPECT_EQ(eyeObject->GetTransform()->Parent(), boss->GetTransform());
}

TEST_F(SnapshotScenario, AListFieldKeepsItsItemsAddedAfterTheSnapshot) {
    StartLevel({WalkerObject("Bat", {0, 0, 0}, {{"Visited", {1}}, {"Health", 5}})});
    Walker* bat = FindWalker("Bat");
    // Copies the handle, not the items, so SameAs can later tell whether the field points to the
    // very same list.
    engine::List<int> packed = bat->Visited;
    bat->Visited.Add(2);
    bat->Health = 1;
    // The first list holds {1, 2} by now and the field points to another one with {7}. The restore
    // puts the old handle back, which gives {1, 2}, neither the {1} of the snapshot nor the {7}.
    bat->Visited = engine::List<int>{7};  // even a list replaced since comes back as it is now

    Menu()->LoadGame(false);
    EXPECT_TRUE(bat->Visited.SameAs(packed));
    EXPECT_EQ(bat->Visited.Items(), (std::vector<int>{1, 2}));
    EXPECT_EQ(bat->Health, 5);
}

TEST_F(SnapshotScenario, DontSaveFieldsKeepTheirCurrentValues) {
    json hud = {
        {"id", "hud"},
        {"name", "HUD"},
        {"components",
         json::array({Component("Tests.Snapshots.Counter", {{"Value", 1}, {"AdWatches", 0}}),
                      Identifier("Canvas/HUD")})}};
    StartLevel({WalkerObject("Bear", {0, 0, 0}), hud});
    Walker* bear = FindWalker("Bear");
    auto* counter = GameObject::Find("HUD")->GetComponent<snapshot_fixtures::Counter>();
    bear->IsActive = false;
    counter->AdWatches = 2;
    counter->Value = 9;

    Menu()->LoadGame(false);
    EXPECT_FALSE(bear->IsActive);
    EXPECT_EQ(counter->AdWatches, 2);
    // Value returns to 1 in the very component whose AdWatches stays at 2, so the exclusion works
    // field by field and not by component.
    EXPECT_EQ(counter->Value, 1);
}

TEST_F(SnapshotScenario, OnlyComponentsWhoseDirectBaseIsAPackedBaseAreRestored) {
    json golem = {{"id", "golem"},
                  {"name", "Golem"},
                  {"components",
                   json::array({Component("Tests.Snapshots.Golem", {{"Rage", 1}, {"Health", 4}}),
                                Component("Tests.Snapshots.Lever"), Identifier()})}};
    StartLevel({golem});
    GameObject* go = GameObject::Find("Golem");
    // Added after the snapshot, so there is no record for it; the restore leaves the component and
    // its value in place.
    auto* unlisted = go->AddComponent<snapshot_fixtures::Unlisted>();
    auto* g = go->GetComponent<snapshot_fixtures::Golem>();
    auto* lever = go->GetComponent<snapshot_fixtures::Lever>();
    lever->isActive = true;
    g->Rage = 9;
    g->Health = 0;
    unlisted->Value = 3;

    Menu()->LoadGame(false);
    // Golem keeps both changed values, Health included, since its class has no record in the
    // snapshot. The Lever on the same object has one and is reset.
    EXPECT_EQ(g->Rage, 9);
    EXPECT_EQ(g->Health, 0);
    EXPECT_EQ(unlisted->Value, 3);
    EXPECT_FALSE(lever->isActive);  // a level object is packed
    EXPECT_EQ(lever->activations, 1);
    std::vector<std::string> packed;
    for (auto& oc : Menu()->MainSaveGame()->sceneObjects[0].objectComponents)
        packed.push_back(oc.componentName);
    // The records follow the order of the components in the level, with Golem left out.
    EXPECT_EQ(packed, (std::vector<std::string>{"Tests.Snapshots.Lever",
                                                "Assets.Scripts.ObjectIdentifier"}));
}

TEST_F(SnapshotScenario, TwoSnapshotsInARowSendOnSerializeTwice) {
    StartLevel({WalkerObject("Soul", {0, 0, 0})});
    Walker* soul = FindWalker("Soul");
    // The snapshot at the level start has already been counted, so the counter begins again from
    // zero.
    soul->serialized = 0;
    h.Log().Clear();
    Menu()->Lives = 0;
    Menu()->HitPoints = 0;

    Menu()->SaveGame(false);
    Menu()->SaveGame(true);
    EXPECT_EQ(soul->serialized, 2);
    EXPECT_EQ(Menu()->Lives, 2);
    EXPECT_EQ(Menu()->HitPoints, 1);
    EXPECT_TRUE(Menu()->AdditionalSaveGame);
    // The two snapshots are separate objects; taking the additional one does not replace the main
    // one.
    EXPECT_NE(Menu()->AdditionalSaveGame, Menu()->MainSaveGame());
    EXPECT_EQ(h.Log().Count("SaveLoadMenu.SaveGame: there is no hero in the scene; its part is "
                            "skipped"),
              2);
}

TEST_F(SnapshotScenario, TheAdditionalSnapshotIsRestoredOnlyWhenAskedFor) {
    StartLevel({WalkerObject("Boss", {0, 0, 0}, {{"Health", 9}})});
    Walker* boss = FindWalker("Boss");
    boss->Health = 6;
    Menu()->SaveGame(true);
    // Health is now 9 in the main snapshot, 6 in the additional one and 3 in the live walker.
    // Going back to 6 and then to 9 shows that neither restore spoils the other snapshot.
    boss->Health = 3;

    Menu()->LoadGame(true);
    EXPECT_EQ(boss->Health, 6);
    Menu()->LoadGame(false);
    EXPECT_EQ(boss->Health, 9);
}

TEST_F(SnapshotScenario, ARestoreWithoutASnapshotDoesNothing) {
    h.LoadSceneFromString("MainMenu", Document({MenuObject(), WalkerObject("A", {0, 0, 0})}));
    h.Step();
    h.Log().Clear();
    Menu()->LoadGame(false);
    Menu()->LoadGame(true);
    // No activation, and below no line about the absent HUD: LoadGame ends before it clears the
    // scene.
    EXPECT_EQ(FindWalker("A")->activations, 0);
    EXPECT_FALSE(h.Log().Contains(
        "SaveLoadMenu.ClearScene: there is no HUD in the scene; its part is skipped"));
}

TEST_F(SnapshotScenario, SubscriptionsMadeAfterTheSnapshotRemainAfterTheRestore) {
    StartLevel({WalkerObject("Boss", {0, 0, 0})});
    Walker* boss = FindWalker("Boss");
    int before = 0, after = 0;
    // (subscribed before the first snapshot would be the same list; this one comes later)
    boss->OnDefeated.Add([&] { ++before; });
    // Takes the main snapshot again, so that it lies between the two subscriptions.
    Menu()->SaveGame(false);
    boss->OnDefeated.Add([&] { ++after; });

    Menu()->LoadGame(false);
    boss->OnDefeated.Raise();
    // The restore does not rewind the subscribers: the later handler is still called, and the
    // earlier one is called once, not twice.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
}

TEST_F(SnapshotScenario, ARestorePutsObjectsBackInPlaceUnderTheirParent) {
    json eye = {{"id", "eye"},
                {"name", "Eye"},
                {"parent", "Boss"},
                {"position", {1, 2, 0}},
                {"euler", 30},
                {"scale", {2, 2, 1}},
                {"components", json::array({Identifier()})}};
    StartLevel({WalkerObject("Boss", {10, 0, 0}), eye, WalkerObject("Other", {-5, 0, 0})});
    GameObject* eyeObject = GameObject::Find("Eye");
    engine::Transform* t = eyeObject->GetTransform();
    // Name, parent, position, rotation, scale and active state are all changed on the living
    // object, so the restore has to correct it in place and no template is needed.
    t->SetParent(GameObject::Find("Other")->GetTransform());
    t->SetPosition({0, -7, 0});
    t->SetEulerAngles({0, 0, 90});
    t->SetLocalScale({1, 1, 1});
    eyeObject->SetName("Renamed");
    eyeObject->SetActive(false);

    Menu()->LoadGame(false);
    EXPECT_EQ(eyeObject->Name(), "Eye");
    EXPECT_TRUE(eyeObject->ActiveSelf());
    EXPECT_EQ(t->Parent(), GameObject::Find("Boss")->GetTransform());
    ExpectNear(t->LocalPosition(), {1, 2, 0});
    // The packed position is relative to the parent: Boss at (10, 0, 0) plus (1, 2, 0) gives (11,
    // 2, 0). It comes out right only with Boss as parent again.
    ExpectNear(t->Position(), {11, 2, 0});
    ExpectNear(t->LocalScale(), {2, 2, 1});
    EXPECT_NEAR(t->EulerAngles().z, 30, 1e-3f);
}

TEST_F(SnapshotScenario, ValuesArePackedByKindAndReferencesAreNotPacked) {
    StartLevel({WalkerObject("Bug", {0, 0, 0},
                             {{"Health", 4},
                              {"Speed", 2.5},
                              {"Kind", "Large"},
                              {"Scores", {{"a", 1}}},
                              {"Drop", {{"Coins", 3}}},
                              {"Diary", {{"Lines", 1}}},
                              {"Target", {1, 1, 1}},
                              {"Buddy", {{"ref", "menu"}}}})});
    Walker* bug = FindWalker("Bug");
    bug->SetCooldown(7);
    // Handles to the same records, not copies, kept to check later which object a restored field
    // points to.
    auto drop = bug->Drop;
    auto diary = bug->Diary;
    auto scores = bug->Scores;
    // Taken again because the cooldown was set after the first snapshot; the restore below goes
    // back to this one.
    Menu()->SaveGame(false);

    bug->Health = 1;
    bug->Speed = 0;
    bug->Kind = game::NPCtype::Boss;
    bug->Mood = "sad";
    bug->SetCooldown(0);
    drop->Coins = 8;  // a shared record: its contents are not rolled back
    bug->Drop = engine::Shared<snapshot_fixtures::Loot>::Make();
    bug->Diary = nullptr;     // an unmarked record is not packed
    bug->Scores.Set("b", 2);  // a shared dictionary
    bug->Target = {5, 5, 5};
    bug->Buddy = nullptr;

    Menu()->LoadGame(false);
    EXPECT_EQ(bug->Health, 4);
    EXPECT_FLOAT_EQ(bug->Speed, 2.5f);
    EXPECT_EQ(bug->Kind, game::NPCtype::Large);
    // The level sets no Mood, so the default was packed and comes back in place of "sad".
    EXPECT_EQ(bug->Mood, "calm");
    EXPECT_EQ(bug->Cooldown(), 7);  // private fields count too
    EXPECT_EQ(bug->Drop, drop);
    // The field points to the first record again, but Coins stays at 8, since the snapshot holds
    // the handle and not the contents.
    EXPECT_EQ(bug->Drop->Coins, 8);
    EXPECT_FALSE(bug->Diary);
    EXPECT_TRUE(bug->Scores.SameAs(scores));
    // The entry "b" went into the same dictionary that the snapshot holds, so it counts along with
    // "a".
    EXPECT_EQ(bug->Scores.Count(), 2);
    // Target and Buddy are not part of the snapshot, so both keep what the test put there last.
    ExpectNear(bug->Target, {5, 5, 5});
    EXPECT_EQ(bug->Buddy.Get(), nullptr);
}

TEST_F(SnapshotScenario, AnObjectAddedToTheSnapshotIsRestoredWithIt) {
    StartLevel({WalkerObject("A", {0, 0, 0})});
    GameObject* late = h.Create("Late");
    late->AddComponent<ObjectIdentifier>()->templateName = kWalkerTemplate;
    auto* counter = late->AddComponent<snapshot_fixtures::Counter>();
    counter->Value = 4;
    // Packs the object at this moment, with Value 4, into the main snapshot that already holds A.
    // The later 0 is then undone by the restore.
    Menu()->AddObjectForSave(late);
    counter->Value = 0;

    Menu()->LoadGame(false);
    EXPECT_EQ(counter->Value, 4);
    EXPECT_EQ(Menu()->MainSaveGame()->sceneObjects.size(), 2u);
}

TEST(SnapshotWithoutLevel, AddingToAMissingSnapshotIsLogged) {
    engine::testing::Harness h;
    // The manager is added by hand and no frame is run, so it has no snapshot when the object is
    // offered to it.
    SaveLoadMenu* menu = h.Create("Menu")->AddComponent<SaveLoadMenu>();
    menu->AddObjectForSave(h.Create("A"));
    EXPECT_TRUE(h.Log().Contains("SaveLoadMenu.AddObjectForSave: there is no snapshot to add to"));
}

}  // namespace
