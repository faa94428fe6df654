#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

// The account's identifiers, read from the settings file settings/services.json of the assets:
//
//   {"clientId": "...", "advertisingKey": "<48 lowercase hexadecimal characters>",
//    "achievements": {"achievement_village": "<identifier>", ...}}
//
// They are settings of the account, so they live in that file and never in code; problems are
// logged without the values.
struct ServicesSettings {
    std::string clientId;
    std::string advertisingKey;  // the ad network's application key; empty when malformed
    std::map<std::string, std::string, std::less<>> achievements;  // name -> identifier

    // The identifier of an achievement by its name; empty when the settings have none.
    std::string AchievementIdentifier(std::string_view name) const;

    // Reads settings from JSON text; malformed text or members of the wrong type are logged
    // (naming `source`) and left empty.
    static ServicesSettings Parse(std::string_view text, std::string_view source);
    // settings/services.json of the current engine's assets directory. Without an assets
    // directory the settings are empty; a missing or damaged file is logged.
    static ServicesSettings Load();

    static constexpr std::string_view FilePath = "settings/services.json";
};

}  // namespace engine
