#include "game/foundation/object_component.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <unordered_set>

namespace game {

namespace {
// Names given by other code than the registry, kept for the run so that entries can refer to
// them; there are only as many as distinct such names.
std::string_view KeptName(std::string_view name) {
    static std::unordered_set<std::string, engine::StringHash, std::equal_to<>> names;
    auto it = names.find(name);
    if (it == names.end()) it = names.emplace(name).first;
    return *it;
}
}  // namespace

void FieldValues::Set(std::string_view name, engine::Value value) {
    if (engine::Value* existing = Find(name)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(KeptName(name), std::move(value), nullptr);
}

bool FieldValues::Remove(std::string_view name) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

const engine::Value* FieldValues::Find(std::string_view name) const {
    for (const Entry& e : entries_) {
        if (e.name == name) return &e.value;
    }
    return nullptr;
}

engine::Value* FieldValues::Find(std::string_view name) {
    return const_cast<engine::Value*>(std::as_const(*this).Find(name));
}

}  // namespace game
