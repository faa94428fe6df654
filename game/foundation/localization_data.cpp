/*
 * Reads and writes the records of a localization file. The two records register their fields under
 * the names used in the JSON, and the engine's field traits for the item list read it one element
 * at a time through the item's registered class.
 */
#include "game/foundation/localization_data.hpp"

namespace game {

ENGINE_REGISTER_RECORD(LocalizationItem, "LocalizationItem");
void LocalizationItem::Reflect(engine::ClassBuilder<LocalizationItem>& c) {
    c.Field("key", &LocalizationItem::key);
    c.Field("value", &LocalizationItem::value);
}

ENGINE_REGISTER_RECORD(LocalizationData, "LocalizationData");
void LocalizationData::Reflect(engine::ClassBuilder<LocalizationData>& c) {
    c.Field("Language", &LocalizationData::Language);
    c.Field("items", &LocalizationData::items);
}

}  // namespace game

namespace engine {

// Builds the list aside and moves it into place at the end, so a value that is not an array, or an
// unregistered item class, leaves the field as it was.
bool FieldTraits<std::vector<game::LocalizationItem>>::FromJson(Items& f, const nlohmann::json& j,
                                                                JsonReadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("LocalizationData.items: expected an array of items");
        return false;
    }
    const ClassInfo* info = Registry::FindByType(typeid(game::LocalizationItem));
    if (info == nullptr) return false;
    Items items;
    items.reserve(j.size());
    std::size_t skipped = 0;
    for (const auto& element : j) {
        auto key = element.is_object() ? element.find("key") : element.end();
        // For [{"key": "a"}, 5, {"key": 7}] the first element is kept and the other two are
        // counted as skipped.
        if (!element.is_object() || key == element.end() || !key->is_string()) {
            ++skipped;
            continue;
        }
        game::LocalizationItem item;
        info->ReadJson(static_cast<void*>(&item), element, ctx);
        items.push_back(std::move(item));
    }
    if (skipped > 0) {
        ctx.Error("LocalizationData.items: skipped " + std::to_string(skipped) +
                  " items without a string key");
    }
    f = std::move(items);
    return true;
}

nlohmann::json FieldTraits<std::vector<game::LocalizationItem>>::ToJson(const Items& f,
                                                                        JsonWriteContext& ctx) {
    const ClassInfo* info = Registry::FindByType(typeid(game::LocalizationItem));
    nlohmann::json a = nlohmann::json::array();
    // With the item class unregistered the result is an empty array, not null.
    if (info == nullptr) return a;
    for (const auto& item : f) a.push_back(info->WriteJson(static_cast<const void*>(&item), ctx));
    return a;
}

}  // namespace engine
