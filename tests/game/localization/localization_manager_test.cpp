/*
 * Checks how the localized texts are chosen, parsed and looked up, with small in-memory resources
 * in place of the shipped ones except in the last test. Most tests fix the device language, create
 * a harness, add a resource and then call GetLocalizedText, whose first call triggers the load; a
 * few hand the JSON straight to LoadLocalizedText. Each outcome is read from two sides: the texts
 * returned and the lines the load left in the log. A load happens once per run, so every case of a
 * table gets a harness of its own.
 */
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/testing/harness.hpp"
#include "game/foundation/localization_manager.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Comes back for a key the dictionary does not hold. It differs from the empty text, which a key
// without a usable value gives.
constexpr const char* kMissing = "Localized text not found";

// The device language is read from the locale variables; LC_ALL wins over the others.
struct DeviceLocale {
    // LC_MESSAGES and LANG are cleared as well, so that with LC_ALL unset the language of the
    // machine running the tests cannot leak into the result.
    explicit DeviceLocale(std::optional<std::string> locale)
        : all("LC_ALL", std::move(locale)),
          messages("LC_MESSAGES", std::nullopt),
          lang("LANG", std::nullopt) {}
    engine::test_env::ScopedEnv all, messages, lang;
};

// Joins the pieces without escaping, so keys and values must hold no quotes or backslashes. {{"a",
// "1"}} becomes {"Language": 10, "items": [{"key": "a", "value": "1"}]}. Repeated keys are written
// out as given, which the first-entry test depends on.
std::string File(const std::vector<std::pair<std::string, std::string>>& items) {
    std::string text = R"({"Language": 10, "items": [)";
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The comma goes before every item but the first, because JSON allows none after the last.
        if (i > 0) text += ",";
        text += R"({"key": ")" + items[i].first + R"(", "value": ")" + items[i].second + R"("})";
    }
    return text + "]}";
}

// Keeps the error lines in log order. The "Data loaded" line has another level, so a clean load
// gives an empty list here although the log is not empty.
std::vector<std::string> Errors(const engine::LogCapture& log) {
    std::vector<std::string> lines;
    for (const auto& e : log.Entries()) {
        if (e.level == engine::LogLevel::Error) lines.push_back(e.text);
    }
    return lines;
}

TEST(LocalizationManager, ResourceFollowsTheDeviceLanguageWithEnglishAsFallback) {
    struct Case {
        const char* locale;  // nullopt-like: nullptr unsets every locale variable
        bool germanShipped;
        const char* expected;
    };
    // The German resource gives "Dorf" for the key that the English one maps to "Village", so the
    // returned text alone tells which resource was loaded.
    const Case cases[] = {
        {"de_DE.UTF-8", true, "Dorf"},
        {"de_DE.UTF-8", false, "Village"},  // a language without a resource shows English
        {"xx_XX", true, "Village"},         // "Unknown" has no resource
        {"en_GB.UTF-8", true, "Village"},
        {nullptr, true, "Village"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale ? c.locale : "<unset>") +
                     (c.germanShipped ? " with German" : " without German"));
        // The locale has to be in place before the first look-up, because that look-up fixes the
        // language for the rest of the run.
        DeviceLocale locale(c.locale ? std::optional<std::string>(c.locale) : std::nullopt);
        engine::testing::Harness h;
        h.AddResource("Localizations/English", File({{"Village", "Village"}}));
        if (c.germanShipped) h.AddResource("Localizations/German", File({{"Village", "Dorf"}}));

        EXPECT_EQ(LocalizationManager::GetLocalizedText("Village"), c.expected);
        EXPECT_EQ(LocalizationManager::GetLocalizedText("Swamp"), kMissing);
        // Two look-ups leave a single line: the load ran once, and neither the fallback to English
        // nor the missing key is logged.
        EXPECT_THAT(h.Log().Lines(), ElementsAre("Data loaded, dictionary contains: 1 entries"));
    }
}

// Four items go in and three entries come out, since the second "Play" is dropped and its "Start"
// never shows.
TEST(LocalizationManager, FirstEntryOfAKeyWinsAndTheCountIsOfDistinctKeys) {
    DeviceLocale locale("en_US.UTF-8");
    engine::testing::Harness h;
    h.AddResource("Localizations/English",
                  File({{"Play", "Play"}, {"Swamp", "Swamp"}, {"Play", "Start"}, {"", "blank"}}));

    EXPECT_EQ(LocalizationManager::GetLocalizedText("Play"), "Play");
    EXPECT_EQ(LocalizationManager::GetLocalizedText("Swamp"), "Swamp");
    EXPECT_EQ(LocalizationManager::GetLocalizedText(""), "blank");
    // Keys are case-sensitive: "play" misses although "Play" is there.
    EXPECT_EQ(LocalizationManager::GetLocalizedText("play"), kMissing);
    EXPECT_THAT(h.Log().Lines(), ElementsAre("Data loaded, dictionary contains: 3 entries"));
}

// No locale is set here because the text is passed in directly. The single log line at the end
// also shows that the look-ups after an explicit load do not start another one from the resources.
TEST(LocalizationManager, LogsTheEntryCountOfALargeFile) {
    engine::testing::Harness h;
    std::vector<std::pair<std::string, std::string>> items;
    for (int i = 0; i < 120; ++i)
        items.emplace_back("key" + std::to_string(i), "text" + std::to_string(i));
    LocalizationManager::LoadLocalizedText(File(items));

    EXPECT_EQ(LocalizationManager::GetLocalizedText("key0"), "text0");
    EXPECT_EQ(LocalizationManager::GetLocalizedText("key119"), "text119");
    EXPECT_THAT(h.Log().Lines(), ElementsAre("Data loaded, dictionary contains: 120 entries"));
}

// A failed search counts as the run's one load. Without that rule, each look-up would search again
// and repeat the error.
TEST(LocalizationManager, LoadsOncePerRunEvenWhenNothingWasFound) {
    DeviceLocale locale("fr_FR.UTF-8");
    engine::testing::Harness h;

    EXPECT_EQ(LocalizationManager::GetLocalizedText("Village"), kMissing);
    EXPECT_THAT(h.Log().Lines(), ElementsAre("Cannot find file!"));

    // A resource that turns up later is not read: the language is fixed at the first look-up.
    h.AddResource("Localizations/English", File({{"Village", "Village"}}));
    EXPECT_EQ(LocalizationManager::GetLocalizedText("Village"), kMissing);
    // Still the one line from before: neither a second error nor a "Data loaded".
    EXPECT_EQ(h.Log().Lines().size(), 1u);
}

// A resource that exists but has no content takes the path of an absent one, not that of malformed
// JSON, so the message differs from the malformed cases below.
TEST(LocalizationManager, EmptyResourceIsReportedAsMissing) {
    DeviceLocale locale("en_US.UTF-8");
    engine::testing::Harness h;
    h.AddResource("Localizations/English", "");

    EXPECT_EQ(LocalizationManager::GetLocalizedText("Village"), kMissing);
    EXPECT_THAT(h.Log().Lines(), ElementsAre("Cannot find file!"));
}

// The second load does not merge: "a" is gone. "b" turning from 2 to 3 shows that the first entry
// of a key wins only within one file, not across loads.
TEST(LocalizationManager, LoadingReplacesTheDictionary) {
    engine::testing::Harness h;
    LocalizationManager::LoadLocalizedText(File({{"a", "1"}, {"b", "2"}}));
    LocalizationManager::LoadLocalizedText(File({{"b", "3"}}));

    EXPECT_EQ(LocalizationManager::GetLocalizedText("a"), kMissing);
    EXPECT_EQ(LocalizationManager::GetLocalizedText("b"), "3");
}

// Malformed files: one error line, an empty dictionary, no second attempt.
TEST(LocalizationManager, MalformedFileIsLoggedOnceAndTreatedAsEmpty) {
    // Malformed covers more than broken syntax: the second and third texts are valid JSON, but
    // their root is an array and a string where an object is required.
    const char* files[] = {
        R"({"Language": 10, "items": [{"key": "Village", "value": "Village"})",  // truncated
        R"([{"key": "Village", "value": "Village"}])",                           // not an object
        "\"Village\"",
        "Village = Village",
        "{\"items\": [{\"key\": \"Village\", \"value\": \"\xff\"}]}",  // not UTF-8
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        DeviceLocale locale("en_US.UTF-8");
        engine::testing::Harness h;
        h.AddResource("Localizations/English", file);

        EXPECT_EQ(LocalizationManager::GetLocalizedText("Village"), kMissing);
        EXPECT_THAT(h.Log().Lines(), ElementsAre("Malformed JSON record in Localizations/English"));

        // A good file now stands under the same path, so only the rule against a second attempt
        // can explain the miss that follows.
        h.AddResource("Localizations/English", File({{"Village", "Village"}}));
        EXPECT_EQ(LocalizationManager::GetLocalizedText("Village"), kMissing);
        EXPECT_EQ(h.Log().Lines().size(), 1u);
    }
}

// Well-formed JSON of the wrong shape: what can be read is kept, the rest is logged.
TEST(LocalizationManager, ItemsWithoutAStringKeyAreSkipped) {
    struct Case {
        const char* file;
        std::vector<std::pair<const char*, const char*>> lookups;
        // The complete list of expected error lines, in order; an empty list means the load must
        // log no error.
        std::vector<std::string> errors;
        const char* loaded;
    };
    // Absent or null items count as an empty list without an error, while items of another type
    // are an error. In the mixed array two of nine elements are usable; the number, the bare
    // string, the null, the empty array, the object without a key and the two with a null or
    // numeric key make the seven skipped. The key 3 is not turned into the text "3".
    const Case cases[] = {
        {R"({"Language": 10})", {{"Village", kMissing}}, {}, "0 entries"},
        {R"({"items": null})", {{"Village", kMissing}}, {}, "0 entries"},
        {R"({"items": {"key": "Village", "value": "Village"}})",
         {{"Village", kMissing}},
         {"Localizations/English: LocalizationData.items: expected an array of items"},
         "0 entries"},
        {R"({"items": [{"key": "Village", "value": "Village"}, 7, "Swamp", null, [],
                       {"value": "Desert"}, {"key": null, "value": "x"}, {"key": 3, "value": "y"},
                       {"key": "Swamp", "value": "Swamp"}]})",
         {{"Village", "Village"}, {"Swamp", "Swamp"}, {"3", kMissing}},
         {"Localizations/English: LocalizationData.items: skipped 7 items without a string key"},
         "2 entries"},
        // A key without a usable value keeps the empty text; its error names the value.
        {R"({"items": [{"key": "Village"}, {"key": "Swamp", "value": 5}]})",
         {{"Village", ""}, {"Swamp", ""}},
         {"Localizations/English: LocalizationItem.value: value 5 does not fit a string field"},
         "2 entries"},
        // Other members are ignored, and a wrong "Language" costs nothing but its line.
        {R"({"Language": "English", "Version": 2,
             "items": [{"key": "Village", "value": "Village", "note": "chapter 1"}]})",
         {{"Village", "Village"}},
         {"Localizations/English: LocalizationData.Language: value \"English\" does not fit a "
          "number field"},
         "1 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DeviceLocale locale("en_US.UTF-8");
        engine::testing::Harness h;
        h.AddResource("Localizations/English", c.file);

        for (const auto& [key, text] : c.lookups)
            EXPECT_EQ(LocalizationManager::GetLocalizedText(key), text) << key;
        EXPECT_EQ(Errors(h.Log()), c.errors);
        // Searched for rather than compared with the whole log, because error lines may stand
        // beside it.
        EXPECT_TRUE(h.Log().Contains(std::string("Data loaded, dictionary contains: ") + c.loaded));
    }
}

TEST(LocalizationManager, ShippedEnglishHasTheChapterNames) {
    DeviceLocale locale("en_US.UTF-8");
    engine::testing::Harness::Options options;
    // Points the harness at the real assets, so this test depends on the shipped English file and
    // fails when one of the names below is removed from it.
    options.assetsDirectory = PLATFORMER_ASSETS_DIR;
    engine::testing::Harness h(options);

    for (const char* key : {"Village", "Swamp", "Desert", "Dark Woods", "Kingdom of Ice",
                            "Flying islands", "Horror planet"}) {
        std::string text = LocalizationManager::GetLocalizedText(key);
        EXPECT_NE(text, kMissing) << key;
        // Checked apart from the missing text, because an entry without a value is found and gives
        // an empty string.
        EXPECT_FALSE(text.empty()) << key;
    }
    EXPECT_THAT(Errors(h.Log()), IsEmpty());
    // Other screens' texts share the file, so only the load itself is checked here.
    bool loaded = false;
    // rfind with position 0 matches only at the start of the line. The entry count after the
    // prefix is left open so that adding texts does not break the test.
    for (const std::string& line : h.Log().Lines())
        loaded |= line.rfind("Data loaded, dictionary contains: ", 0) == 0;
    EXPECT_TRUE(loaded);
}

}  // namespace
}  // namespace game
