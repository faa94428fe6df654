/*
 * Turns sorting layer names into positions, loading the configured list on the first lookup.
 * Load() swaps in the new names only after the whole list checks out, so a malformed resource
 * leaves the built-in ones in place.
 */
#include "engine/render/sorting_layers.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace engine {

SortingLayers::SortingLayers() : names_{"Background", "Default", "Foreground"} {}

void SortingLayers::Load() {
    if (loaded_) return;
    // Set before the first early return, so a missing or malformed resource is not read again.
    loaded_ = true;
    Engine* e = Engine::CurrentOrNull();
    if (e == nullptr) return;
    auto text = e->Resources().LoadText("Settings/SortingLayers");
    if (!text) return;
    // With exceptions off, a parse error yields a discarded value, which fails is_object() below.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    std::vector<std::string> names;
    bool ok = j.is_object() && j.contains("layers") && j["layers"].is_array();
    if (ok) {
        for (auto& n : j["layers"]) {
            if (!n.is_string()) {
                ok = false;
                break;
            }
            names.push_back(n.get<std::string>());
        }
    }
    if (!ok || names.empty()) {
        Log::Error(
            "Settings/SortingLayers: expected {\"layers\": [names]}; using the built-in layers");
        return;
    }
    // Order() falls back on "Default", so the list must contain it: ["Far", "Near"] becomes
    // Default 0, Far 1, Near 2.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    names_ = std::move(names);
}

int SortingLayers::Order(std::string_view name) {
    Load();
    if (name.empty()) name = "Default";
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) return static_cast<int>(i);
    }
    if (std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
        reported_.emplace_back(name);
        Log::Warning("Unknown sorting layer \"" + std::string(name) +
                     "\"; drawing it with \"Default\"");
    }
    return Order("Default");
}

}  // namespace engine
