/*
 * Keeps typed preferences in a map whose entries each hold an int, a float or a string. The
 * getters share one lookup that checks key and type together, and the setters all end in Set,
 * which overwrites or inserts.
 */
#include "engine/prefs/memory_preference_store.hpp"

namespace engine {
namespace {

template <typename T>
const T* Find(const MemoryPreferenceStore::Values& values, std::string_view key) {
    auto it = values.find(key);
    // A missing key and an entry of another type both give null: after SetInt("a", 3),
    // GetFloat("a", 1.5f) returns 1.5 although HasKey("a") is true. The pointer leads into the
    // map, so it is good only until that entry is changed or erased.
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(values_, key);
    return value != nullptr ? *value : defaultValue;
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(values_, key);
    return value != nullptr ? *value : defaultValue;
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(values_, key);
    return value != nullptr ? *value : std::string(defaultValue);
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void MemoryPreferenceStore::DeleteAll() {
    values_.clear();
}

void MemoryPreferenceStore::Set(std::string_view key, Value value) {
    // Searching with the view first means a std::string key is built only for a new entry.
    // Overwriting replaces the old type too.
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

}  // namespace engine
