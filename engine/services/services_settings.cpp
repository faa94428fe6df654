/*
 * Turns a small JSON file into two account strings, keeping a member that passes its check and
 * leaving the other empty. Load finds and reads the file, then hands the whole text to Parse with
 * the path, which serves only to name the source in log messages.
 */
#include "engine/services/services_settings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/services/advertising.hpp"

namespace engine {

ServicesSettings ServicesSettings::Parse(std::string_view text, std::string_view source) {
    ServicesSettings settings;
    const std::string where(source);
    // The false turns parse exceptions off, so bad text, an empty file included, gives a discarded
    // value that the next check catches.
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
    // Checked apart from clientId, so one bad member does not cost the other.
    if (auto it = root.find("advertisingKey"); it != root.end()) {
        if (it->is_string() && Advertising::IsWellFormedAppKey(it->get<std::string>())) {
            settings.advertisingKey = it->get<std::string>();
        } else {
            Log::Error(where + ": \"advertisingKey\" is not 48 lowercase hexadecimal characters");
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
