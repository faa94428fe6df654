/*
 * Checks that a preference store remembers the type each key was last written with, and that the
 * static Prefs facade passes calls to whichever store is installed. A single table of write
 * actions runs against the memory store, the file store and a file store reopened after saving, so
 * all of them must answer alike. The table supplies both the action and the answers expected from
 * the typed getters. The facade test changes static state, so it ends by installing the null store
 * again.
 */
#include "engine/prefs/prefs.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/file_preference_store.hpp"
#include "engine/prefs/memory_preference_store.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

// File and FileReopened use the same class. FileReopened builds a second store on the same path
// after Save, so its answers can come only from what reached the disk.
enum class StoreKind { Memory, File, FileReopened };

struct TypeCase {
    const char* name;
    std::function<void(PreferenceStore&)> act;
    bool hasKey;
    // A column that holds the default passed to its getter (-1, -1.5f or "fallback") means that
    // getter must find no value of its own type.
    int asInt;
    float asFloat;
    std::string asString;
};

const std::vector<TypeCase>& TypeCases() {
    // No row stores a value equal to a default, so a default in the result proves the read missed.
    // Nothing is converted: 7.0f read as an int gives -1, and so does the string "7".
    static const std::vector<TypeCase> cases = {
        {"missing", [](PreferenceStore&) {}, false, -1, -1.5f, "fallback"},
        {"int", [](PreferenceStore& s) { s.SetInt("k", 7); }, true, 7, -1.5f, "fallback"},
        {"float", [](PreferenceStore& s) { s.SetFloat("k", 7.0f); }, true, -1, 7.0f, "fallback"},
        {"string", [](PreferenceStore& s) { s.SetString("k", "7"); }, true, -1, -1.5f, "7"},
        {"zero int is not missing", [](PreferenceStore& s) { s.SetInt("k", 0); }, true, 0, -1.5f,
         "fallback"},
        {"int replaced by float",
         [](PreferenceStore& s) {
             s.SetInt("k", 3);
             s.SetFloat("k", 2.5f);
         },
         true, -1, 2.5f, "fallback"},
        {"float replaced by string",
         [](PreferenceStore& s) {
             s.SetFloat("k", 2.5f);
             // An empty string is still a stored value: HasKey stays true and GetString returns ""
             // instead of the fallback.
             s.SetString("k", "");
         },
         true, -1, -1.5f, ""},
        {"deleted",
         [](PreferenceStore& s) {
             s.SetInt("k", 3);
             s.DeleteKey("k");
         },
         false, -1, -1.5f, "fallback"},
        {"all deleted",
         [](PreferenceStore& s) {
             s.SetInt("k", 3);
             s.SetFloat("other", 1.0f);
             s.DeleteAll();
         },
         false, -1, -1.5f, "fallback"},
    };
    return cases;
}

class TypeRulesTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    std::unique_ptr<PreferenceStore> Make(const std::filesystem::path& path) {
        if (GetParam() == StoreKind::Memory) return std::make_unique<MemoryPreferenceStore>();
        return std::make_unique<FilePreferenceStore>(path);
    }
};

TEST_P(TypeRulesTest, AKeyKeepsItsTypeAndOtherReadsGiveTheDefault) {
    for (const auto& c : TypeCases()) {
        SCOPED_TRACE(c.name);
        // A new directory for each row keeps keys saved by one row from being read by the next. It
        // is declared before the store, so it outlives it.
        test_env::TempDirectory dir;
        auto path = dir.Path() / "prefs.json";
        auto store = Make(path);
        c.act(*store);
        ASSERT_TRUE(store->Save());
        // The new store is built before the assignment destroys the old one, so it relies on Save
        // having written the file already.
        if (GetParam() == StoreKind::FileReopened) store = Make(path);

        EXPECT_EQ(store->HasKey("k"), c.hasKey);
        EXPECT_EQ(store->GetInt("k", -1), c.asInt);
        EXPECT_EQ(store->GetFloat("k", -1.5f), c.asFloat);
        EXPECT_EQ(store->GetString("k", "fallback"), c.asString);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, TypeRulesTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::File,
                                           StoreKind::FileReopened),
                         [](const auto& info) {
                             switch (info.param) {
                                 case StoreKind::Memory:
                                     return "Memory";
                                 case StoreKind::File:
                                     return "File";
                                 case StoreKind::FileReopened:
                                     return "FileReopened";
                             }
                             return "";
                         });

TEST(PrefsTest, FacadeUsesTheStoreSetAndFallsBackToMemory) {
    auto store = std::make_shared<MemoryPreferenceStore>();
    Prefs::SetStore(store);
    Prefs::SetInt("Difficulty", 2);
    EXPECT_EQ(store->GetInt("Difficulty", 0), 2);

    // A null store leaves the facade usable: nothing from the previous store shows through, and
    // Save still reports success.
    Prefs::SetStore(nullptr);
    EXPECT_FALSE(Prefs::HasKey("Difficulty"));
    // Without a default a missing key reads as zero (or empty).
    EXPECT_EQ(Prefs::GetInt("Difficulty"), 0);
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 0.0f);
    EXPECT_EQ(Prefs::GetString("Name"), "");
    EXPECT_TRUE(Prefs::Save());
    Prefs::SetStore(nullptr);
}

}  // namespace
}  // namespace engine
