/*
 * Serves shared materials by name from a cache, loading their JSON through the engine's resources
 * on a miss and falling back to a default material when there is no usable file.
 */
#include "engine/render/material_library.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"

namespace engine {

std::shared_ptr<Material> MaterialLibrary::Find(std::string_view name) {
    std::string key(name);
    if (auto it = materials_.find(key); it != materials_.end()) return it->second;

    std::shared_ptr<Material> m;
    Engine* e = Engine::CurrentOrNull();
    std::string text;
    bool found = false;
    if (e != nullptr && IsSafeResourcePath(name)) {
        if (auto t = e->Resources().LoadText("Materials/" + key)) {
            text = *t;
            found = true;
        }
    }
    if (found) {
        auto j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            Log::Error("Material \"" + key + "\": malformed JSON; using a default material");
            m = std::make_shared<Material>();
        } else {
            std::string errors;
            m = Material::FromJson(j, key, &errors);
            if (!errors.empty()) Log::Error("Material \"" + key + "\": " + errors);
        }
    } else {
        // The default material works without a file, so its absence is not worth a warning.
        if (key != "Sprites-Default")
            Log::Warning("Material \"" + key + "\" not found; using a default material");
        m = std::make_shared<Material>();
    }
    m->SetName(key);
    m->assetName_ = key;
    // Fallbacks are cached too, so a missing or malformed file is reported once per name and later
    // callers get the same object.
    materials_[key] = m;
    return m;
}

std::shared_ptr<Material> MaterialLibrary::Default() {
    return Find("Sprites-Default");
}

}  // namespace engine
