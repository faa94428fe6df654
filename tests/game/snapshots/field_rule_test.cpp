/*
 * Checks the rules that decide which component fields go into a snapshot. The first test asks
 * TypeSystem how it classifies type descriptors, the second looks at how the base classes are
 * registered, and the last packs a Walker and compares the field names that come out. The
 * classification table and the packed names belong together: a list of object references has an
 * element type that is not serializable, and such a list is left out of the packed fields.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/save_load_menu.hpp"
#include "game/foundation/type_system.hpp"
#include "tests/game/snapshots/fixtures.hpp"

namespace {

using engine::DescribeType;
using engine::TypeDescriptor;
using game::TypeSystem;

// Descriptors are compared by address, so this also relies on DescribeType returning the same
// object each time it is asked for a type.
TEST(TypeSystemTest, AnswersTheEnumerableCollectionAndElementQuestions) {
    using Ref = engine::Handle<engine::GameObject>;
    struct Row {
        const char* what;
        const TypeDescriptor* type;
        bool enumerable;
        bool collection;
        // A type that is not a collection is its own element type, as the int, string, vector and
        // event rows show.
        const TypeDescriptor* element;  // GetElementType
        bool elementSerializable;
    };
    // The element of a dictionary is a pair type, so its descriptor is taken from the dictionary's
    // own.
    const auto& dict = DescribeType<engine::Dictionary<std::string, int>>();
    const Row rows[] = {
        {"int", &DescribeType<int>(), false, false, &DescribeType<int>(), true},
        {"string", &DescribeType<std::string>(), true, false, &DescribeType<std::string>(), true},
        {"List<int>", &DescribeType<engine::List<int>>(), true, true, &DescribeType<int>(), true},
        {"Array<float>", &DescribeType<engine::Array<float>>(), true, true, &DescribeType<float>(),
         true},
        {"List<object>", &DescribeType<engine::List<Ref>>(), true, true, &DescribeType<Ref>(),
         false},
        {"Array<object>", &DescribeType<engine::Array<Ref>>(), true, true, &DescribeType<Ref>(),
         false},
        {"Dictionary", &dict, true, true, dict.element, true},
        {"vector", &DescribeType<engine::Vector3>(), false, false, &DescribeType<engine::Vector3>(),
         false},
        {"event", &DescribeType<engine::Event<int>>(), false, false,
         &DescribeType<engine::Event<int>>(), true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(TypeSystem::IsEnumerableType(r.type), r.enumerable);
        EXPECT_EQ(TypeSystem::IsCollectionType(r.type), r.collection);
        const TypeDescriptor* element = TypeSystem::GetElementType(r.type);
        EXPECT_EQ(element, r.element);
        // Stops before the next line would dereference a null element.
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->serializable, r.elementSerializable);
    }
    // A string counts as one value; a dictionary's items are its key-value pairs.
    EXPECT_EQ(TypeSystem::FindIEnumerable(&DescribeType<std::string>()), nullptr);
    ASSERT_NE(dict.element, nullptr);
    EXPECT_EQ(dict.element->kind, engine::FieldKind::Record);
    // A null descriptor is accepted by all four functions and gives null or false.
    EXPECT_EQ(TypeSystem::FindIEnumerable(nullptr), nullptr);
    EXPECT_EQ(TypeSystem::GetElementType(nullptr), nullptr);
    EXPECT_FALSE(TypeSystem::IsEnumerableType(nullptr));
    EXPECT_FALSE(TypeSystem::IsCollectionType(nullptr));
}

TEST(FieldRuleTest, TheLevelObjectAndEnemyBasesAreRegisteredUnderTheirFullNames) {
    for (const char* name :
         {"Assets.Scripts.AdditionalObjects.InteractableObj", "Assets.Scripts.NPC.NPC"}) {
        SCOPED_TRACE(name);
        const engine::ClassInfo* base = engine::Registry::Find(name);
        ASSERT_NE(base, nullptr);
        // Only the direct base is compared here, while the DerivesFrom check below reaches the
        // script base through InteractableObj.
        EXPECT_EQ(base->baseName, engine::kScriptComponentClassName);
        EXPECT_FALSE(base->createComponent);  // abstract
    }
    EXPECT_TRUE(engine::Registry::Find("Tests.Snapshots.Lever")
                    ->DerivesFrom(engine::kScriptComponentClassName));
}

TEST(FieldRuleTest, PacksSerializableFieldsThatAreNotMarked) {
    engine::testing::Harness h;
    auto* walker = h.Create("Walker")->AddComponent<snapshot_fixtures::Walker>();
    game::SaveLoadMenu* menu = h.Create("Menu")->AddComponent<game::SaveLoadMenu>();

    game::ObjectComponent packed = menu->PackComponent(walker);
    EXPECT_EQ(packed.componentName, "Tests.Snapshots.Walker");
    // False even though the Walker's own IsActive flag starts out true.
    EXPECT_FALSE(packed.active);
    std::set<std::string> names;
    for (const auto& entry : packed.fields) names.insert(std::string(entry.name));
    // Not packed: the DontSaveField flag, an unmarked record, an engine value, a reference and
    // a list of references.
    EXPECT_EQ(names, (std::set<std::string>{"Health", "Speed", "Mood", "Kind", "Visited", "Scores",
                                            "Weights", "Drop", "OnDefeated", "_cooldown"}));
    // Compares the shared storage and not the contents: the packed entry refers to the same vector
    // as the walker.
    EXPECT_TRUE(packed.fields.Find("Visited")->SharedAs<std::vector<int>>() ==
                walker->Visited.Shared());
}

}  // namespace
