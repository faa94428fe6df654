/*
 * Checks the single in-memory snapshot slot and the surrogates that turn engine values into named
 * members and back. A selector is filled by AddSurrogates and then asked for a surrogate by type
 * name; GetObjectData writes into a SerializationInfo and SetObjectData reads from it.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/save_load.hpp"

namespace {

using engine::Value;
using game::SaveLoad;
using game::SerializationInfo;
using game::SurrogateSelector;

// The slot is static and outlives the test, so the final Save(nullptr) empties it again for a test
// that expects to find nothing.
TEST(SaveLoadTest, HoldsOneSnapshot) {
    EXPECT_FALSE(SaveLoad::Load());
    auto first = engine::Shared<game::SaveGame>::Make();
    auto second = engine::Shared<game::SaveGame>::Make();
    SaveLoad::Save(first);
    SaveLoad::Save(second);
    EXPECT_EQ(SaveLoad::Load(), second);
    SaveLoad::Save(nullptr);
}

TEST(SaveLoadTest, SurrogatesWriteEngineValuesByComponentAndPassObjectsThrough) {
    SurrogateSelector selector;
    SaveLoad::AddSurrogates(selector);
    // Four value types and three object types, all of them looked up below.
    EXPECT_EQ(selector.Count(), 7);

    struct Row {
        const char* type;
        Value value;
        std::vector<const char*> members;
    };
    const Row rows[] = {
        {"Engine.Vector2", Value(engine::Vector2(1, 2)), {"x", "y"}},
        {"Engine.Vector3", Value(engine::Vector3(1, 2, 3)), {"x", "y", "z"}},
        {"Engine.Quaternion", Value(engine::Quaternion(0, 0, 0.6f, 0.8f)), {"x", "y", "z", "w"}},
        {"Engine.Color", Value(engine::Color(0.1f, 0.2f, 0.3f, 0.4f)), {"r", "g", "b", "a"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        const game::ISerializationSurrogate* s = selector.GetSurrogate(r.type);
        ASSERT_NE(s, nullptr);
        SerializationInfo info;
        s->GetObjectData(r.value, info);
        // The matching count together with the lookups by name rules out extra members.
        EXPECT_EQ(info.MemberCount(), static_cast<int>(r.members.size()));
        for (const char* m : r.members) EXPECT_NE(info.GetValue(m), nullptr) << m;
        // Starts from an empty Value, so the result can only have been rebuilt from the written
        // members.
        EXPECT_EQ(s->SetObjectData(Value(), info), r.value);
    }

    engine::testing::Harness h;
    engine::GameObject* go = h.Create("Thing");
    Value handle{engine::Handle<engine::Object>(go)};
    for (const char* type : {"Engine.Texture2D", "Engine.GameObject", "Engine.Transform"}) {
        SCOPED_TRACE(type);
        const game::ISerializationSurrogate* s = selector.GetSurrogate(type);
        ASSERT_NE(s, nullptr);
        SerializationInfo info;
        s->GetObjectData(handle, info);
        // Objects write no members; reading simply returns the handle that was passed in.
        EXPECT_EQ(info.MemberCount(), 0);
        EXPECT_EQ(s->SetObjectData(handle, info), handle);
    }
    // A type without a surrogate gives null.
    EXPECT_EQ(selector.GetSurrogate("Engine.Rect"), nullptr);
}

}  // namespace
