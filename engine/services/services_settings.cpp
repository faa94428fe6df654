#include "engine/services/services_settings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/services/advertising.hpp"

namespace engine {

std::string ServicesSettings::AchievementIdentifier(std::string_view name) const {
    auto it = achievements.find(name);
    return it == achievements.end() ? std::string() : it->second;
}

ServicesSettings ServicesSettings::Parse(std::string_view text, std::string_view source) {
    ServicesSettings settings;
    const std::string where(source);
    auto root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error(where + ": the settings are not a JSON object");
        return settings;
    }
    if (auto it = root.find("clientId"); it != root.end()) {
        if (it->is_string()) {
            settings.clientId = it->get<std::string>();
        } else {
            Log::Error(where + ": \"clientId\" is not a string");
        }
    }
    if (auto it = root.find("advertisingKey"); it != root.end()) {
        if (it->is_string() && Advertising::IsWellFormedAppKey(it->get<std::string>())) {
            settings.advertisingKey = it->get<std::string>();
        } else {
            Log::Error(where + ": \"advertisingKey\" is not 48 lowercase hexadecimal characters");
        }
    }
    if (auto it = root.find("achievements"); it != root.end()) {
        if (!it->is_object()) {
            Log::Error(where + ": \"achievements\" is not an object");
            return settings;
        }
        for (const auto& [name, id] : it->items()) {
            if (id.is_string()) {
                settings.achievements[name] = id.get<std::string>();
            } else {
                Log::Error(where + ": the identifier of \"" + name + "\" is not a string");
            }
        }
    }
    return settings;
}

ServicesSettings ServicesSettings::Load() {
    const std::string& assets = Engine::Current().Resources().AssetsDirectory();
    if (assets.empty()) return {};
    const std::string path = assets + "/" + std::string(FilePath);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("The services settings \"" + path + "\" could not be read");
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

}  // namespace engine
