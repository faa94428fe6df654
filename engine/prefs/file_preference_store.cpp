/*
 * Keeps typed preferences in memory and carries them to and from a JSON file. Construction runs
 * Load(), which parses the text, or salvages entries from broken JSON, and turns each entry into
 * an int, float or string. Whatever cannot be read is added to a list of problems, and a list that
 * is not empty gets the file moved aside and the readable values saved again. Save() goes the
 * other way, turning all values into text before the file is replaced.
 */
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
#include <string>
#include <vector>

#include "engine/core/atomic_file.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

using nlohmann::json;

constexpr int kFormatVersion = 1;

json FloatToJson(float value) {
    // JSON has no numbers for these, and the library would write null, which FloatFromJson()
    // refuses.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // Widening 0.1f directly would print as 0.10000000149011612. Its shortest float digits, "0.1",
    // read as a double print as 0.1 again.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double shortest = 0;
    std::from_chars(buffer, end, shortest);
    // Rounding the digits to double and then to float can differ from rounding once, so the result
    // is compared before it is used.
    return static_cast<float>(shortest) == value ? shortest : static_cast<double>(value);
}

// Whole numbers are accepted too, so a value written as 1 reads as 1.0.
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
    // Unsigned must be asked first, since is_number_integer() is true for those as well. Read as
    // signed, 18446744073709551615 would become -1 and pass the range check below.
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
    // Numbers with a fraction part, even 2.0, are refused rather than rounded.
    return std::nullopt;
}

// The readable entries of a parsed file; what could not be read is named in `problems`.
MemoryPreferenceStore::Values ValuesFromJson(const json& root, std::vector<std::string>& problems) {
    MemoryPreferenceStore::Values values;
    // The order matters: operator[] on a const object needs the key to be present, so contains()
    // has to come before it.
    if (!root.is_object() || !root.contains("values") || !root["values"].is_object()) {
        problems.push_back("no \"values\" object");
        return values;
    }
    for (const auto& [key, entry] : root["values"].items()) {
        // Turns true only when the type is known, the value fits it and the entry was stored;
        // anything else is reported and the loop goes on.
        bool ok = false;
        if (entry.is_object() && entry.contains("type") && entry["type"].is_string() &&
            entry.contains("value")) {
            const auto& type = entry["type"].get_ref<const std::string&>();
            const auto& value = entry["value"];
            if (type == "int") {
                if (auto v = IntFromJson(value)) ok = values.emplace(key, *v).second;
            } else if (type == "float") {
                if (auto v = FloatFromJson(value)) ok = values.emplace(key, *v).second;
            } else if (type == "string" && value.is_string()) {
                ok = values.emplace(key, value.get<std::string>()).second;
            }
        }
        if (!ok) problems.push_back("bad entry \"" + key + "\"");
    }
    return values;
}

// Names the first three problems and counts the others: five give three names "and 2 more".
std::string Joined(const std::vector<std::string>& problems) {
    constexpr std::size_t kNamed = 3;
    std::string out;
    for (std::size_t i = 0; i < problems.size() && i < kNamed; ++i)
        out += (i > 0 ? ", " : "") + problems[i];
    if (problems.size() > kNamed)
        out += " and " + std::to_string(problems.size() - kNamed) + " more";
    return out;
}

std::string ValuesToText(const MemoryPreferenceStore::Values& values) {
    json entries = json::object();
    for (const auto& [key, value] : values) {
        json entry;
        if (const int* i = std::get_if<int>(&value)) {
            // The library reads a list of pairs that each start with a string as an object, here
            // with the members type and value.
            entry = {{"type", "int"}, {"value", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            entry = {{"type", "float"}, {"value", FloatToJson(*f)}};
        } else {
            entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
        }
        entries[key] = std::move(entry);
    }
    json root = {{"version", kFormatVersion}, {"values", std::move(entries)}};
    // By default dump() throws on invalid UTF-8, so a single bad string would stop the whole save.
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
    Load();
}

void FilePreferenceStore::Load() {
    const std::string name = path_.string();
    RemoveStaleTemporaries(path_);  // left by a save that was killed
    std::error_code ec;
    auto status = std::filesystem::status(path_, ec);
    // Tested before ec, which may be set for a missing file too; a first start is not damage.
    if (status.type() == std::filesystem::file_type::not_found) return;

    // The damaged file is kept aside; the next save writes what could be read.
    auto damaged = [&](const std::vector<std::string>& problems) {
        // Looks at values_ when called, so a failure before parsing is reported as read as empty.
        std::string why;
        std::filesystem::path aside = MoveDamagedFileAside(path_, &why);
        std::string where = aside.empty() ? "it could not be moved aside (" + why + ")"
                                          : "it was moved to \"" + aside.string() + "\"";
        if (values_.empty()) {
            Log::Error("The preferences file \"" + name + "\" is damaged and was read as empty (" +
                       Joined(problems) + "); " + where);
        } else {
            Log::Error("The preferences file \"" + name + "\" is damaged (" + Joined(problems) +
                       "); its " + std::to_string(values_.size()) +
                       " readable entries were kept and " + where);
        }
    };
    if (ec) return damaged({ec.message()});
    // Something like a directory is left where it is, not moved aside.
    if (status.type() != std::filesystem::file_type::regular) {
        Log::Error("The preferences file \"" + name +
                   "\" is not a regular file and was read as empty");
        return;
    }

    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) return damaged({"could not be read"});

    std::vector<std::string> problems;
    // The false makes bad JSON come back as a discarded value instead of an exception.
    json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) {
        problems.push_back("not valid JSON");
        // Wrapped in the shape of a whole file, so salvaged entries pass the same checks. The
        // problem already noted keeps the file counted as damaged even if they all pass.
        root = {{"values", SalvageMembers(text.str(), "values")}};
    }
    values_ = ValuesFromJson(root, problems);
    if (problems.empty()) return;
    // Needs values_ filled, for its count, and has to move the file away before Save() writes to
    // the same path.
    damaged(problems);
    // What was readable goes back in place of the damaged file at once.
    if (!values_.empty()) Save();
}

// A failure is logged and returned, and values_ is unchanged, so a later call can try again.
bool FilePreferenceStore::Save() {
    std::string why;
    if (WriteFileAtomically(path_, ValuesToText(values_), &why)) return true;
    Log::Error("Could not save the preferences to \"" + path_.string() + "\" (" + why + ")");
    return false;
}

}  // namespace engine
