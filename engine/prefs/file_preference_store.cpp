#include "engine/prefs/file_preference_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/atomic_file.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

using nlohmann::json;

constexpr int kFormatVersion = 1;

json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double shortest = 0;
    std::from_chars(buffer, end, shortest);
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

std::optional<float> FloatFromJson(const json& value) {
    if (value.is_number()) return static_cast<float>(value.get<double>());
    if (!value.is_string()) return std::nullopt;
    const auto& text = value.get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

std::optional<int> IntFromJson(const json& value) {
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return static_cast<int>(v);
    }
    return std::nullopt;
}

// The values of a parsed file, or the reason why it has the wrong shape.
std::optional<MemoryPreferenceStore::Values> ValuesFromJson(const json& root,
                                                            std::string& problem) {
    if (!root.is_object() || !root.contains("values") || !root["values"].is_object()) {
        problem = "no \"values\" object";
        return std::nullopt;
    }
    MemoryPreferenceStore::Values values;
    for (const auto& [key, entry] : root["values"].items()) {
        problem = "bad entry \"" + key + "\"";
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() ||
            !entry.contains("value")) {
            return std::nullopt;
        }
        const auto& type = entry["type"].get_ref<const std::string&>();
        const auto& value = entry["value"];
        if (type == "int") {
            auto v = IntFromJson(value);
            if (!v) return std::nullopt;
            values.emplace(key, *v);
        } else if (type == "float") {
            auto v = FloatFromJson(value);
            if (!v) return std::nullopt;
            values.emplace(key, *v);
        } else if (type == "string" && value.is_string()) {
            values.emplace(key, value.get<std::string>());
        } else {
            return std::nullopt;
        }
    }
    problem.clear();
    return values;
}

std::string ValuesToText(const MemoryPreferenceStore::Values& values) {
    json entries = json::object();
    for (const auto& [key, value] : values) {
        json entry;
        if (const int* i = std::get_if<int>(&value)) {
            entry = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
        } else {
            entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        }
        entries[key] = std::move(entry);
    }
    json root = {{"version", kFormatVersion}, {"values", std::move(entries)}};
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
    Load();
}

void FilePreferenceStore::Load() {
    const std::string name = path_.string();
    std::error_code ec;
    auto status = std::filesystem::status(path_, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;

    auto damaged = [&](const std::string& problem) {
        Log::Error("The preferences file \"" + name + "\" is damaged and was read as empty (" +
                   problem + ")");
    };
    if (ec) return damaged(ec.message());
    if (status.type() != std::filesystem::file_type::regular) return damaged("not a regular file");

    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) return damaged("could not be read");

    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) return damaged("not valid JSON");
    std::string problem;
    auto values = ValuesFromJson(root, problem);
    if (!values) return damaged(problem);
    values_ = std::move(*values);
}

bool FilePreferenceStore::Save() {
    std::string why;
    if (WriteFileAtomically(path_, ValuesToText(values_), &why)) return true;
    Log::Error("Could not save the preferences to \"" + path_.string() + "\" (" + why + ")");
    return false;
}

}  // namespace engine
