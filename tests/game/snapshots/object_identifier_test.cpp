/*
 * Checks how objects get their identifiers and how a snapshot uses them. SetID gives an object a
 * new GUID and, on an object that has a parent, passes ids down to the identified objects below
 * it. SaveGame gathers the active identified objects, gives them ids and records each one's name,
 * id and parent. The tests build small hierarchies through the fixture and compare the components
 * with the stored scene objects.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/object_identifier.hpp"
#include "game/foundation/save_load_menu.hpp"

namespace {

using engine::GameObject;
using game::ObjectIdentifier;

// Accepts 32 lowercase hex digits with hyphens at positions 8, 13, 18 and 23, which makes 36
// characters. The casts are needed because the character functions are undefined for negative char
// values.
bool IsGuidText(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? s[i] != '-'
                   : !std::isxdigit(static_cast<unsigned char>(s[i])) ||
                         std::isupper(static_cast<unsigned char>(s[i])))
            return false;
    }
    return true;
}

class ObjectIdentifierTest : public ::testing::Test {
  protected:
    ObjectIdentifier* Identified(const char* name, GameObject* parent = nullptr) {
        GameObject* go = h.Create(name);
        // The parent is set first, so the component is added to an object that already has its
        // place in the hierarchy.
        if (parent != nullptr) go->GetTransform()->SetParent(parent->GetTransform());
        return go->AddComponent<ObjectIdentifier>();
    }
    engine::testing::Harness h;
};

TEST_F(ObjectIdentifierTest, SetIdGivesANewLowercaseGuid) {
    ObjectIdentifier* a = Identified("A");
    a->SetID();
    // A copy is needed, because the second SetID overwrites the id in place.
    std::string first = a->id;
    a->SetID();
    EXPECT_TRUE(IsGuidText(first)) << first;
    EXPECT_TRUE(IsGuidText(a->id)) << a->id;
    EXPECT_NE(first, a->id);
}

// The root has an identified child, yet that child stays without an id: without a parent of its
// own, an object does not hand ids down.
TEST_F(ObjectIdentifierTest, ATopLevelObjectOnlyClearsItsParentId) {
    ObjectIdentifier* root = Identified("Root");
    ObjectIdentifier* child = Identified("Child", root->GetGameObject());
    root->idParent = "stale";
    root->SetID();
    EXPECT_TRUE(root->idParent.empty());
    EXPECT_TRUE(child->id.empty());
}

// The hierarchy is A > B > Plain > C > G, with the inactive Off also under B. Starting at B, ids
// only travel downwards, so A stays empty; Plain has no identifier but does not stop the walk, and
// Off is passed over.
TEST_F(ObjectIdentifierTest, AChildHandsItsIdDownToEveryActiveIdentifiedDescendant) {
    ObjectIdentifier* a = Identified("A");
    ObjectIdentifier* b = Identified("B", a->GetGameObject());
    GameObject* plain = h.Create("Plain");  // not identified, in between
    plain->GetTransform()->SetParent(b->GetTransform());
    ObjectIdentifier* c = Identified("C", plain);
    ObjectIdentifier* g = Identified("G", c->GetGameObject());
    ObjectIdentifier* off = Identified("Off", b->GetGameObject());
    off->GetGameObject()->SetActive(false);
    // An existing id does not protect an object: this value must be replaced by a new GUID.
    g->id = "old";

    b->SetID();
    EXPECT_TRUE(a->id.empty());
    EXPECT_TRUE(IsGuidText(c->id));
    EXPECT_TRUE(IsGuidText(g->id));
    EXPECT_NE(c->id, g->id);
    EXPECT_EQ(c->idParent, b->id);
    // G got C's id first, then B's walk reached it and gave it B's id and a new id.
    EXPECT_EQ(g->idParent, b->id);
    EXPECT_TRUE(off->id.empty());
    EXPECT_TRUE(off->idParent.empty());
}

// The skipped object is not only missing from the snapshot, it is not given an id either.
TEST_F(ObjectIdentifierTest, ASnapshotSkipsDontSaveObjectsAndGivesTheOthersIds) {
    ObjectIdentifier* kept = Identified("Kept");
    ObjectIdentifier* skipped = Identified("Skipped");
    skipped->dontSave = true;
    auto* menu = h.Create("Menu")->AddComponent<game::SaveLoadMenu>();

    menu->SaveGame(false);
    ASSERT_TRUE(menu->MainSaveGame());
    ASSERT_EQ(menu->MainSaveGame()->sceneObjects.size(), 1u);
    const game::SceneObject& so = menu->MainSaveGame()->sceneObjects[0];
    EXPECT_EQ(so.name, "Kept");
    EXPECT_EQ(so.id, kept->id);
    EXPECT_TRUE(IsGuidText(kept->id));
    EXPECT_TRUE(skipped->id.empty());
}

TEST_F(ObjectIdentifierTest, ASnapshotSeesOnlyObjectsActiveInTheSceneAtThatMoment) {
    GameObject* parent = h.Create("Parent");
    GameObject* late = h.Create("Late");
    late->SetActive(false);  // never awake before the first snapshot
    late->AddComponent<ObjectIdentifier>();
    ObjectIdentifier* child = Identified("Child", parent);
    ObjectIdentifier* gone = Identified("Gone");
    auto* menu = h.Create("Menu")->AddComponent<game::SaveLoadMenu>();
    // Takes a new snapshot on each call, so the two calls below show the scene before and after
    // the changes.
    auto names = [&] {
        menu->SaveGame(false);
        std::vector<std::string> out;
        for (auto& so : menu->MainSaveGame()->sceneObjects) out.push_back(so.name);
        return out;
    };

    // No step follows, so a destroyed object has to drop out at once and not at the end of the
    // frame.
    engine::Destroy(gone->GetGameObject());
    EXPECT_EQ(names(), (std::vector<std::string>{"Child"}));
    late->SetActive(true);
    // Child is still switched on itself but is inactive through its parent, which is enough to
    // leave it out. Parent is not listed in either case, as it carries no identifier.
    parent->SetActive(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Late"}));
    EXPECT_FALSE(child->id.empty());  // kept from the first snapshot
}

TEST_F(ObjectIdentifierTest, ASnapshotRecordsTheParentsIdentifier) {
    ObjectIdentifier* parent = Identified("Parent");
    ObjectIdentifier* child = Identified("Child", parent->GetGameObject());
    GameObject* bare = h.Create("Bare");
    ObjectIdentifier* underBare = Identified("UnderBare", bare);
    auto* menu = h.Create("Menu")->AddComponent<game::SaveLoadMenu>();

    menu->SaveGame(false);
    auto& objects = menu->MainSaveGame()->sceneObjects;
    // Four objects with a place in the hierarchy give three entries, because Bare has no
    // identifier. The entries follow the order of creation, which the indexes below depend on.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_TRUE(objects[0].idParent.empty());
    EXPECT_EQ(objects[1].idParent, parent->id);
    EXPECT_EQ(objects[1].id, child->id);
    // The parent is recorded twice, as an id and as a handle to its transform.
    EXPECT_EQ(objects[1].Parent.Get(), parent->GetTransform());
    EXPECT_TRUE(objects[2].idParent.empty());  // its parent carries no identifier
    EXPECT_EQ(objects[2].id, underBare->id);
}

}  // namespace
