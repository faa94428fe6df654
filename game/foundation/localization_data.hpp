#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"

namespace game {

// One localized text of a localization file.
class LocalizationItem {
    ENGINE_CLASS(LocalizationItem)

  public:
    static constexpr bool kSerializable = true;

    std::string key;
    std::string value;
};

// The content of a localization file: {"Language": number, "items": [{"key", "value"}, ...]}.
class LocalizationData {
    ENGINE_CLASS(LocalizationData)

  public:
    static constexpr bool kSerializable = true;

    int Language = 0;  // the engine's language number; read but not used
    std::vector<LocalizationItem> items;
};

}  // namespace game

namespace engine {

// The items of a localization file come from translators' files: an element that is not an
// object with a string "key" is skipped (counted in one log line) instead of dropping the whole
// array, and members other than "key" and "value" are ignored.
template <>
struct FieldTraits<std::vector<game::LocalizationItem>> {
    using Items = std::vector<game::LocalizationItem>;
    static constexpr bool supported = true;
    static constexpr FieldKind kind = FieldKind::Array;
    static constexpr FieldKind elementKind = FieldKind::Record;
    static constexpr bool serializable = true;
    static constexpr bool enumerable = true;
    static constexpr bool elementSerializable = true;
    static Value Get(const Items& items) { return Value::Share(std::make_shared<Items>(items)); }
    static bool Set(Items& f, const Value& v) {
        auto p = v.SharedAs<Items>();
        if (!p) return false;
        f = *p;
        return true;
    }
    static bool FromJson(Items& f, const nlohmann::json& j, JsonReadContext& ctx);
    static nlohmann::json ToJson(const Items& f, JsonWriteContext& ctx);
};

}  // namespace engine
