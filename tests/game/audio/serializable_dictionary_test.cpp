/*
 * Tests how a pair of key and value arrays turns into a lookup dictionary on reading and back into
 * arrays on writing. Read and Write go through the registered class info, so the conversion runs
 * as part of the ordinary JSON path instead of being called by the tests. Entries then lists the
 * resulting pairs in iteration order, which makes order part of what is compared. The last test
 * leaves the plain string and integer kind and follows clips, enum keys and object references from
 * JSON to the stored entries.
 */
#include "game/foundation/serializable_dictionary.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/registry.hpp"
#include "game/foundation/sound_helper_object.hpp"
#include "tests/game/audio/audio_test_fixture.hpp"

namespace game {
namespace {

using audio_test::AudioTest;
using audio_test::Tone;
using json = nlohmann::json;

class SerializableDictionaryTest : public AudioTest {
  protected:
    // Reads `fields` into `d` the way a scene does: the arrays, then the after-read hook.
    template <class Kind>
    void Read(Kind& d, const json& fields) {
        // The lookup goes by C++ type, so Kind has to be registered. A failed assertion here
        // returns from this helper only; the calling test carries on with an unread dictionary.
        const engine::ClassInfo* info = engine::Registry::FindByType(typeid(Kind));
        ASSERT_NE(info, nullptr);
        engine::JsonReadContext ctx;
        info->ReadJson(&d, fields, ctx);
        EXPECT_EQ(ctx.errorCount, 0);
    }
    template <class Kind>
    json Write(Kind& d) {
        // The class info is used directly, so this works for registered kinds only.
        engine::JsonWriteContext ctx;
        return engine::Registry::FindByType(typeid(Kind))->WriteJson(&d, ctx);
    }
    // Dereferences the optional, so the dictionary must exist before the call. The result is a
    // vector, not a map, so that a changed order shows up as a difference.
    static std::vector<std::pair<std::string, int>> Entries(const StringIntDictionary& d) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& [k, v] : *d.dictionary) out.emplace_back(k, v);
        return out;
    }
};

TEST_F(SerializableDictionaryTest, TheKindsAreRegisteredRecords) {
    for (const char* name :
         {"Assets.Scripts.StringToAudioClipDictionary",
          "Assets.Scripts.BranchTypeToObjectDictionary", "Assets.Scripts.ObjectFloatDictionary",
          "Assets.Scripts.StringIntDictionary"}) {
        const engine::ClassInfo* info = engine::Registry::Find(name);
        ASSERT_NE(info, nullptr) << name;
        EXPECT_TRUE(info->isRecord);
        EXPECT_TRUE(info->serializableMark);
        EXPECT_NE(info->FindField("keys"), nullptr);
        EXPECT_NE(info->FindField("values"), nullptr);
    }
}

TEST_F(SerializableDictionaryTest, AfterReadingTheArraysBecomeTheDictionary) {
    struct Case {
        const char* what;
        json fields;
        std::vector<std::pair<std::string, int>> entries;
        std::vector<std::string> log;
    };
    // For the keys a, b, a with the values 1, 2, 3, the third pair overwrites a in place, so a
    // stays in front with 3. With four keys and three values only three pairs are formed: c has no
    // partner and is dropped with a log line. Surplus values are dropped without one.
    const std::vector<Case> cases = {
        {"pairs in order", {{"keys", {"a", "b"}}, {"values", {1, 2}}}, {{"a", 1}, {"b", 2}}, {}},
        {"a repeated key keeps its later value",
         {{"keys", {"a", "b", "a"}}, {"values", {1, 2, 3}}},
         {{"a", 3}, {"b", 2}},
         {}},
        {"two empty arrays", {{"keys", json::array()}, {"values", json::array()}}, {}, {}},
        {"no arrays at all", json::object(), {}, {}},
        {"more values than keys", {{"keys", {"a"}}, {"values", {1, 2}}}, {{"a", 1}}, {}},
        {"fewer values than keys",
         {{"keys", {"a", "b", "a", "c"}}, {"values", {1, 2, 3}}},
         {{"a", 3}, {"b", 2}},
         {"Dictionary has 4 keys but only 3 values; the keys without a value are dropped"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one log, so lines from an earlier case would otherwise count here.
        h.Log().Clear();
        StringIntDictionary d;
        // No dictionary at all differs from an empty one. Reading creates it even when the JSON
        // has neither array.
        EXPECT_FALSE(d.dictionary.has_value());
        Read(d, c.fields);
        ASSERT_TRUE(d.dictionary.has_value());
        EXPECT_EQ(Entries(d), c.entries);
        EXPECT_EQ(h.Log().Lines(), c.log);
        EXPECT_EQ(d.Keys().Length(), 0);  // only the stored form
        EXPECT_EQ(d.Values().Length(), 0);
    }
}

TEST_F(SerializableDictionaryTest, BeforeWritingTheDictionaryBecomesTheArrays) {
    engine::Shared<StringIntDictionary> made = StringIntDictionary::New();
    ASSERT_TRUE(made->dictionary.has_value());
    EXPECT_EQ(made->dictionary->Count(), 0);
    made->dictionary->Set("z", 26);
    made->dictionary->Set("a", 1);
    // Setting an existing key replaces its value but not its place, so z is still written before
    // a.
    made->dictionary->Set("z", 0);
    EXPECT_EQ(Write(*made), (json{{"keys", {"z", "a"}}, {"values", {0, 1}}}));

    // Made without New there is no dictionary: logged, the arrays stay as they are.
    StringIntDictionary bare;
    EXPECT_EQ(Write(bare), (json{{"keys", json::array()}, {"values", json::array()}}));
    EXPECT_EQ(h.Log().Lines(),
              std::vector<std::string>{"Dictionary on before serialization is null!"});

    // A written dictionary reads back the same.
    StringIntDictionary copy;
    // Writing the same dictionary a second time also shows that the first write neither used it up
    // nor left pairs that would now appear twice.
    Read(copy, Write(*made));
    EXPECT_EQ(Entries(copy), (std::vector<std::pair<std::string, int>>{{"z", 0}, {"a", 1}}));
}

TEST_F(SerializableDictionaryTest, KeysAndValuesOfEveryKindComeFromSceneData) {
    Tone("Hit", 0.1);
    h.LoadSceneFromString("Level", R"({"objects": [
        {"id": "branch", "name": "Branch"},
        {"id": "hero", "name": "Hero", "components": [
            {"class": "Assets.Scripts.SoundHelperObject", "fields": {
                "StringToAudioClipDictionary": {"keys": ["Jump_1", "Silent"], "values": ["Hit", null]},
                "ToPlayOnStartWithLoop": []}}]}
    ]})");
    auto* helper = engine::GameObject::Find("Hero")->GetComponent<SoundHelperObject>();
    ASSERT_NE(helper, nullptr);
    const auto& sounds = *helper->StringToAudioClipDictionary->dictionary;
    // Checked first, because the lookups below are dereferenced without a test of their own.
    ASSERT_EQ(sounds.Count(), 2);
    EXPECT_EQ((*sounds.Find("Jump_1"))->Name(), "Hit");
    // A key stored with a null clip is still found: Find returns a pointer to the entry, and the
    // entry itself is null.
    EXPECT_EQ(*sounds.Find("Silent"), nullptr);

    // A key whose clip is missing plays nothing and says so.
    h.Step();
    // The step starts the helper and gives it its first source. The log is cleared afterwards so
    // that only the request's message is compared.
    h.Log().Clear();
    helper->OnSoundEvent("Silent", false, 0, 0);
    EXPECT_FALSE(helper->Sources()[0]->IsPlaying());
    EXPECT_EQ(h.Log().Lines(), std::vector<std::string>{"No sound clip for the key Silent"});

    engine::GameObject* branch = engine::GameObject::Find("Branch");
    // Resolves each reference to the one target, whatever the JSON says, so no scene is needed.
    // The object still passes through accept, which decides what the reader gets.
    struct Resolver : engine::JsonReadContext {
        engine::GameObject* target;
        engine::Object* ResolveReference(
            const json&, const std::function<engine::Object*(engine::Object*)>& accept) override {
            return accept(target);
        }
    } ctx;
    ctx.target = branch;
    // Enum keys may be given by name or by number: 2 is found again as BranchType::Third. A null
    // value is kept as an entry with an empty handle.
    BranchTypeToObjectDictionary branches;
    engine::Registry::FindByType(typeid(BranchTypeToObjectDictionary))
        ->ReadJson(&branches,
                   json{{"keys", {"Fecond", 2}}, {"values", {{{"ref", "branch"}}, nullptr}}}, ctx);
    ASSERT_TRUE(branches.dictionary);
    EXPECT_EQ(branches.dictionary->Find(BranchType::Fecond)->Get(), branch);
    EXPECT_EQ(branches.dictionary->Find(BranchType::Third)->Get(), nullptr);

    // With objects as keys, a handle newly made from the same object finds the entry.
    ObjectFloatDictionary weights;
    engine::Registry::FindByType(typeid(ObjectFloatDictionary))
        ->ReadJson(&weights, json{{"keys", {{{"ref", "branch"}}}}, {"values", {0.5}}}, ctx);
    ASSERT_TRUE(weights.dictionary);
    EXPECT_FLOAT_EQ(*weights.dictionary->Find(engine::Handle<engine::GameObject>(branch)), 0.5f);
    // Both reads share this context, so the zero covers the two of them.
    EXPECT_EQ(ctx.errorCount, 0);
}

}  // namespace
}  // namespace game
