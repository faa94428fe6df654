/*
 * Looks up the player's texts in one dictionary held as a module of the current engine. The first
 * look-up picks a resource by device language, parses it and fills the dictionary; an explicit
 * load replaces the content through the same function. A filled optional means that loading was
 * tried, even if it gave no entries.
 */
#include "game/foundation/localization_manager.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "engine/core/device_language.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "game/foundation/localization_data.hpp"

namespace game {
namespace {

constexpr std::string_view kFolder = "Localizations/";
constexpr std::string_view kFallbackLanguage = "English";

// The dictionary of the run, held by the current engine.
class LocalizationModule : public engine::EngineModule {
  public:
    // Adds the module on first use. The engine owns it, so the reference must not be kept beyond
    // that engine's life.
    static LocalizationModule& Get() {
        engine::Engine& e = engine::Engine::Current();
        if (auto* m = e.GetModule<LocalizationModule>()) return *m;
        return *e.AddModule(std::make_unique<LocalizationModule>());
    }

    // None until the first load.
    std::optional<engine::StringMap<std::string>> _localizedText;
};

void Load(std::string_view file, std::string_view source) {
    // The dictionary exists from here on, whatever the text holds, so loading is never retried.
    auto& dictionary = LocalizationModule::Get()._localizedText.emplace();
    if (file.empty()) {
        engine::Log::Error("Cannot find file!");
        return;
    }
    LocalizationData data;
    if (!engine::ReadJsonRecord(file, data, source)) return;
    // try_emplace leaves an existing entry alone, so of two items with the same key the first one
    // stays.
    for (auto& item : data.items)
        dictionary.try_emplace(std::move(item.key), std::move(item.value));
    engine::Log::Info("Data loaded, dictionary contains: " + std::to_string(dictionary.size()) +
                      " entries");
}

}  // namespace

std::string LocalizationManager::GetLocalizedText(std::string_view key) {
    auto& module = LocalizationModule::Get();
    if (!module._localizedText) {
        std::string path = std::string(kFolder) + engine::DeviceLanguage();
        std::optional<std::string> text = engine::Resources::LoadText(path);
        if (!text) {
            path = std::string(kFolder) + std::string(kFallbackLanguage);
            text = engine::Resources::LoadText(path);
        }
        // With neither resource found, empty text goes in: Load logs it and leaves an empty
        // dictionary, so look-ups return the missing-text string.
        Load(text ? *text : std::string_view(), path);
    }
    const auto& dictionary = *module._localizedText;
    if (auto it = dictionary.find(key); it != dictionary.end()) return it->second;
    return std::string(_missingTextString);
}

void LocalizationManager::LoadLocalizedText(std::string_view file) {
    Load(file, "localization text");
}

}  // namespace game
