/*
 * Connects game::ChapterLink to the registry's field system. Scene JSON enters through FromJson
 * and leaves through ToJson, both passing the list of names to the string-vector traits, while Get
 * and Set move whole records through the generic Value.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "game/foundation/saved_game.hpp"

// ChapterLink as a designer field: {"Scenes": ["Level_1_1", ...]} in scene files. A plain
// serializable record held by value.
namespace engine {

template <>
struct FieldTraits<game::ChapterLink> : TraitConstants<FieldKind::Record, true> {
    static Value Get(const game::ChapterLink& v) {
        // The Value owns its own copy, so a later change to v does not show in it.
        return Value::Share(std::make_shared<game::ChapterLink>(v));
    }
    static bool Set(game::ChapterLink& f, const Value& v) {
        auto p = v.SharedAs<game::ChapterLink>();
        if (!p) return false;
        f = *p;
        return true;
    }
    static bool FromJson(game::ChapterLink& f, const nlohmann::json& j, JsonReadContext& ctx) {
        // A JSON null counts as success and leaves the record as it was.
        if (j.is_null()) return true;
        if (!j.is_object()) return false;
        for (const auto& [name, value] : j.items()) {
            if (name != "Scenes") {
                ctx.Error("ChapterLink has no field \"" + name + "\"");
                continue;
            }
            // Reading into a local keeps the old Scenes when the list is malformed; a null value
            // skips the reader and so empties the list.
            std::vector<std::string> scenes;
            if (!value.is_null() &&
                !FieldTraits<std::vector<std::string>>::FromJson(scenes, value, ctx)) {
                ctx.Error("ChapterLink.Scenes is not a list of scene names");
                continue;
            }
            f.Scenes = std::move(scenes);
        }
        return true;
    }
    static nlohmann::json ToJson(const game::ChapterLink& f, JsonWriteContext& ctx) {
        return {{"Scenes", FieldTraits<std::vector<std::string>>::ToJson(f.Scenes, ctx)}};
    }
};

}  // namespace engine
