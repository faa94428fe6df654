/*
 * Feeds the snapshot restore with missing templates, unknown classes and unfitting fields, and
 * checks that it logs the trouble and carries on with the rest. A level is built as JSON and run
 * for one physics step, after which SaveLoadMenu holds its main snapshot. The tests then spoil the
 * packed entries or the live objects and call LoadGame. A Walker starts with Health 2 and is set
 * to 0 before the restore, so reading 2 again proves that the restore reached it. The last test
 * instead destroys parents and children in several orders and restores twice.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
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
using game::ObjectIdentifier;
using game::SaveLoadMenu;
using json = nlohmann::json;
using snapshot_fixtures::Walker;

// The name doubles as the id, so a parent is given as the name of another Thing. The template path
// sits in the object's own data, which lets a test name a template that was never registered.
json Thing(const std::string& name, const std::string& templateName, const char* parent = nullptr) {
    json o = {{"id", name},
              {"name", name},
              {"components",
               json::array({{{"class", "Tests.Snapshots.Walker"}, {"fields", {{"Health", 2}}}},
                            {{"class", "Assets.Scripts.ObjectIdentifier"},
                             {"fields", {{"templateName", templateName}}}}})}};
    if (parent != nullptr) o["parent"] = parent;
    return o;
}

// The inner pair starts with a string, so the JSON library reads the braces as an object with one
// key, not as an array.
std::string Document(std::vector<json> objects) {
    return json{{"objects", objects}}.dump();
}

// Loads a level with a snapshot manager and runs it up to the first snapshot.
SaveLoadMenu* StartLevel(engine::testing::Harness& h, std::vector<json> objects) {
    // Props/Thing is the one template registered here; any other path used by a test has no
    // resource behind it.
    h.AddResource("Props/Thing", Document({Thing("Thing", "Props/Thing")}));
    objects.push_back({{"id", "menu"},
                       {"name", "Menu"},
                       {"components", json::array({{{"class", "SaveLoadMenu"}}})}});
    h.LoadSceneFromString("Level", Document(std::move(objects)));
    h.StepPhysics(1);
    SaveLoadMenu* menu = SaveLoadMenu::Instance.Get();
    // Null covers both failures, a manager that never came up and a physics step that left no
    // snapshot. Callers assert on it before going on.
    return menu != nullptr && menu->MainSaveGame() ? menu : nullptr;
}

class SnapshotBadInput : public ::testing::Test {
  protected:
    // Hides the free function of the same name, hence the leading :: in the call.
    void StartLevel(std::vector<json> objects) {
        menu = ::StartLevel(h, std::move(objects));
        ASSERT_NE(menu, nullptr);
    }
    // Returns a reference into the main snapshot, so edits made through it are what the next
    // LoadGame reads. An unknown name throws, as there is no entry to refer to.
    game::SceneObject& Entry(const std::string& name) {
        for (auto& so : menu->MainSaveGame()->sceneObjects) {
            if (so.name == name) return so;
        }
        throw std::runtime_error("no entry " + name);
    }

    engine::testing::Harness h;
    SaveLoadMenu* menu = nullptr;
};

TEST_F(SnapshotBadInput, AMissingTemplateLogsTwoLinesAndSkipsTheObject) {
    StartLevel({Thing("Lost", "Props/Missing"), Thing("Escaped", "../outside"),
                Thing("Kept", "Props/Thing")});
    engine::Destroy(GameObject::Find("Lost"));
    engine::Destroy(GameObject::Find("Escaped"));
    // Lets the frame carry out both destructions, so the restore has to turn to the templates.
    h.Step();
    Walker* kept = GameObject::Find("Kept")->GetComponent<Walker>();
    kept->Health = 0;

    menu->LoadGame(false);
    EXPECT_EQ(h.Log().Count("Loaded template is missing"), 2);
    EXPECT_TRUE(h.Log().Contains("Tried to load - Props/Missing"));
    EXPECT_TRUE(h.Log().Contains("Tried to load - ../outside"));
    EXPECT_EQ(GameObject::Find("Lost"), nullptr);
    EXPECT_EQ(kept->Health, 2);
    // The two failed entries neither stop the restore nor make it run twice over Kept.
    EXPECT_EQ(kept->activations, 1);
}

TEST_F(SnapshotBadInput, AnUnknownClassIsLoggedAndTheRestOfTheObjectRestored) {
    StartLevel({Thing("A", "Props/Thing")});
    game::SceneObject& so = Entry("A");
    // The copy below relies on the Walker record being the first one.
    ASSERT_EQ(so.objectComponents[0].componentName, "Tests.Snapshots.Walker");
    game::ObjectComponent gone = so.objectComponents[0];
    gone.componentName = "Tests.Snapshots.Gone";
    // Placed in front of the real Walker record: a restore that gave up at the unknown class would
    // leave Health at 0.
    so.objectComponents.insert(so.objectComponents.begin(), gone);
    Walker* a = GameObject::Find("A")->GetComponent<Walker>();
    a->Health = 0;

    menu->LoadGame(false);
    EXPECT_TRUE(h.Log().Contains("Cannot add component Tests.Snapshots.Gone to A: unknown class"));
    EXPECT_EQ(a->Health, 2);
}

TEST_F(SnapshotBadInput, AFieldTheClassNoLongerHasIsPassedOverAndAMisfitIsLogged) {
    StartLevel({Thing("A", "Props/Thing")});
    auto& fields = Entry("A").objectComponents[0].fields;
    fields.Set("RemovedLongAgo", engine::Value(5));
    fields.Set("Mood", engine::Value(12));         // no longer a string
    fields.Set("IsActive", engine::Value(false));  // marked: never written back
    Walker* a = GameObject::Find("A")->GetComponent<Walker>();
    a->Health = 0;
    a->Mood = "now";
    // Drops the lines from the level start, so the checks below see what the restore itself logs.
    h.Log().Clear();

    menu->LoadGame(false);
    EXPECT_EQ(a->Health, 2);
    // The packed 12 cannot go into a text field, so the live value stays, not the one from the
    // snapshot.
    EXPECT_EQ(a->Mood, "now");
    EXPECT_TRUE(a->IsActive);
    EXPECT_TRUE(h.Log().Contains(
        "SaveLoadMenu: the saved value of Walker.Mood does not fit the field; it keeps its value"));
    for (const std::string& line : h.Log().Lines())
        EXPECT_EQ(line.find("RemovedLongAgo"), std::string::npos) << line;
}

// Objects of a snapshot destroyed in any order, parents and children alike, also within the
// frame of the restore: the restore re-creates them from the template and touches nothing
// that is gone (run under AddressSanitizer).
TEST(SnapshotDestroyOrder, ObjectsDestroyedInAnyOrderAreRecreatedWithoutDanglingReferences) {
    const std::vector<std::string> names = {"A", "B", "C", "D", "E", "F"};
    // Indexes into names, which form two chains: A over B over C, and D over E over F. The first
    // order goes from the leaves up, while {0, 3, 4} begins with both roots.
    const std::vector<std::vector<int>> orders = {
        {2, 1, 0, 5, 4, 3}, {0, 3, 4}, {1, 5}, {5, 4, 3, 2, 1, 0}, {4, 0}};
    for (std::size_t n = 0; n < orders.size(); ++n) {
        SCOPED_TRACE(n);
        engine::testing::Harness h;  // a fresh level per order
        SaveLoadMenu* menu =
            StartLevel(h, {Thing("A", "Props/Thing"), Thing("B", "Props/Thing", "A"),
                           Thing("C", "Props/Thing", "B"), Thing("D", "Props/Thing"),
                           Thing("E", "Props/Thing", "D"), Thing("F", "Props/Thing", "E")});
        ASSERT_NE(menu, nullptr);
        for (std::size_t i = 0; i < orders[n].size(); ++i) {
            auto index = static_cast<std::size_t>(orders[n][i]);
            // A child may already be gone along with its parent, so a name that is not found is
            // passed over.
            if (GameObject* go = GameObject::Find(names[index])) engine::Destroy(go);
            // With {0, 3, 4} the frame runs after A and D; E, if still found, is pending when
            // LoadGame is called.
            if (i % 2 == 1) h.Step();  // some removed already, some still pending
        }
        menu->LoadGame(false);
        h.Step();
        menu->LoadGame(false);  // a second death returns to the same moment
        h.Step(3);
        for (const std::string& name : names) {
            GameObject* go = GameObject::Find(name);
            ASSERT_NE(go, nullptr) << name;
            EXPECT_EQ(go->GetComponent<Walker>()->Health, 2);
        }
    }
}

}  // namespace
