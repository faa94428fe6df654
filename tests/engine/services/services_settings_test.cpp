#include "engine/services/services_settings.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/services/advertising.hpp"
#include "engine/testing/harness.hpp"

namespace engine {
namespace {

TEST(ServicesSettingsTest, ShippedFileNamesEveryAchievementAndTheClient) {
    testing::Harness::Options options;
    options.assetsDirectory = PLATFORMER_ASSETS_DIR;
    testing::Harness h(options);
    ServicesSettings settings = ServicesSettings::Load();

    EXPECT_FALSE(settings.clientId.empty());
    EXPECT_TRUE(Advertising::IsWellFormedAppKey(settings.advertisingKey));
    const char* names[] = {"achievement_cornthrower_defeater",
                           "achievement_leshy_destroyer",
                           "achievement_scorpion_winner",
                           "achievement_ssspider_murderer",
                           "achievement_skooll_crasher",
                           "achievement_village",
                           "achievement_swamp",
                           "achievement_wasteland",
                           "achievement_dark_wood",
                           "achievement_icepiece",
                           "achievement_all_bosses_defeater",
                           "achievement_pure_victory",
                           "achievement_excellent_result",
                           "achievement_no_more_guns",
                           "achievement_ollector",
                           "achievement_yogi",
                           "achievement_undead",
                           "achievement_farmer",
                           "achievement_it_was_close",
                           "achievement_repeater",
                           "achievement_skipjack",
                           "achievement_slipping_assassin",
                           "achievement_dirty_business",
                           "achievement_avoider",
                           "achievement_serenel"};
    for (const char* name : names)
        EXPECT_FALSE(settings.AchievementIdentifier(name).empty()) << name;
    EXPECT_EQ(settings.achievements.size(), std::size(names));
    EXPECT_TRUE(h.Log().Lines().empty());
}

TEST(ServicesSettingsTest, BadMembersAreLoggedWithoutTheirValues) {
    testing::Harness h;
    auto settings = ServicesSettings::Parse(
        R"({"clientId": 12, "achievements": {"achievement_yogi": "secret-id", "achievement_x": 7}})",
        "services.json");
    EXPECT_EQ(settings.clientId, "");
    EXPECT_EQ(settings.AchievementIdentifier("achievement_yogi"), "secret-id");
    EXPECT_EQ(settings.AchievementIdentifier("achievement_x"), "");
    EXPECT_EQ(h.Log().Lines(),
              (std::vector<std::string>{
                  "services.json: \"clientId\" is not a string",
                  "services.json: the identifier of \"achievement_x\" is not a string"}));

    h.Log().Clear();
    for (const char* key : {R"("0123456789ABCDEF0123456789abcdef0123456789abcdef")", "12"}) {
        auto bad = ServicesSettings::Parse(std::string(R"({"advertisingKey": )") + key + "}",
                                           "services.json");
        EXPECT_EQ(bad.advertisingKey, "");
    }
    EXPECT_EQ(h.Log().Count(
                  "services.json: \"advertisingKey\" is not 48 lowercase hexadecimal characters"),
              2);

    h.Log().Clear();
    EXPECT_TRUE(ServicesSettings::Parse("{ broken", "services.json").achievements.empty());
    EXPECT_TRUE(h.Log().Contains("services.json: the settings are not a JSON object"));
}

TEST(ServicesSettingsTest, WithoutAnAssetsFolderTheSettingsAreEmpty) {
    testing::Harness h;
    ServicesSettings settings = ServicesSettings::Load();
    EXPECT_TRUE(settings.clientId.empty());
    EXPECT_TRUE(settings.achievements.empty());
    EXPECT_TRUE(h.Log().Lines().empty());
}

}  // namespace
}  // namespace engine
