#pragma once

#include <string>
#include <string_view>

namespace engine {

// The account's settings, read from the settings file settings/services.json of the assets:
//
//   {"clientId": "...", "advertisingKey": "<48 lowercase hexadecimal characters>"}
//
// They are settings of the account, so they live in that file and never in code; problems are
// logged without the values.
struct ServicesSettings {
    std::string clientId;
    std::string advertisingKey;  // the ad network's application key; empty when malformed

    // Reads settings from JSON text; malformed text or members of the wrong type are logged
    // (naming `source`) and left empty.
    static ServicesSettings Parse(std::string_view text, std::string_view source);
    // settings/services.json of the current engine's assets directory. Without an assets
    // directory the settings are empty; a missing or damaged file is logged.
    static ServicesSettings Load();

    static constexpr std::string_view FilePath = "settings/services.json";
};

}  // namespace engine
