/*
 * Loads and parses the services settings and checks both the values and the log. A bad member or
 * unreadable text gives empty strings and a logged reason, not an exception, so callers have to
 * test for empty values.
 */
#include "engine/services/services_settings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/services/advertising.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

TEST(ServicesSettingsTest, ShippedFileNamesTheClientAndAWellFormedAdvertisingKey) {
    testing::Harness::Options options;
    // The path comes from the build, so this reads the real assets folder and fails if the
    // settings file there is broken.
    options.assetsDirectory = PLATFORMER_ASSETS_DIR;
    testing::Harness h(options);
    ServicesSettings settings = ServicesSettings::Load();

    EXPECT_FALSE(settings.clientId.empty());
    EXPECT_TRUE(Advertising::IsWellFormedAppKey(settings.advertisingKey));
    EXPECT_TRUE(h.Log().Lines().empty());
}

TEST(ServicesSettingsTest, BadMembersAreLoggedWithoutTheirValues) {
    testing::Harness h;
    auto settings = ServicesSettings::Parse(R"({"clientId": 12})", "services.json");
    EXPECT_EQ(settings.clientId, "");
    // The message names the member and the rule but not the 12 that was found.
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{"services.json: \"clientId\" is not a string"}));

    h.Log().Clear();
    // The first key has the right length but upper-case letters, the second is a number. Both give
    // the same message, hence the count of 2.
    for (const char* key : {R"("0123456789ABCDEF0123456789abcdef0123456789abcdef")", "12"}) {
        auto bad = ServicesSettings::Parse(std::string(R"({"advertisingKey": )") + key + "}",
                                           "services.json");
        EXPECT_EQ(bad.advertisingKey, "");
    }
    EXPECT_EQ(h.Log().Count(
                  "services.json: \"advertisingKey\" is not 48 lowercase hexadecimal characters"),
              2);

    h.Log().Clear();
    EXPECT_TRUE(ServicesSettings::Parse("{ broken", "services.json").clientId.empty());
    EXPECT_TRUE(h.Log().Contains("services.json: the settings are not a JSON object"));
}

TEST(ServicesSettingsTest, WithoutAnAssetsFolderTheSettingsAreEmpty) {
    testing::Harness h;
    ServicesSettings settings = ServicesSettings::Load();
    EXPECT_TRUE(settings.clientId.empty());
    EXPECT_TRUE(settings.advertisingKey.empty());
    // Having no assets folder is a normal case and is not logged, unlike a file with bad contents.
    EXPECT_TRUE(h.Log().Lines().empty());
}

}  // namespace
}  // namespace engine
