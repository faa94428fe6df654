#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/value.hpp"

namespace game {

// Field name -> value, in the order the fields were packed. A snapshot packs thousands of these
// at once, so the names are not copied: those of registered fields are the registry's own
// strings, and any other name is kept once for the rest of the run. A component has a few dozen
// fields at most, so they are looked up in order.
class FieldValues {
  public:
    struct Entry {
        Entry(std::string_view n, engine::Value&& v, const engine::FieldInfo* f)
            : name(n), value(std::move(v)), field(f) {}
        std::string_view name;
        engine::Value value;
        // The registered field that Append added; null for names added by Set.
        const engine::FieldInfo* field = nullptr;
    };

    // Adds the field, or replaces the value of one of that name.
    void Set(std::string_view name, engine::Value value);
    // Adds a registered field that the caller knows to be new here (the fields of one class).
    void Append(const engine::FieldInfo& field, engine::Value value) {
        entries_.emplace_back(field.name, std::move(value), &field);
    }
    bool Remove(std::string_view name);
    // Null when there is no field of that name.
    const engine::Value* Find(std::string_view name) const;
    engine::Value* Find(std::string_view name);
    bool ContainsKey(std::string_view name) const { return Find(name) != nullptr; }
    int Count() const { return static_cast<int>(entries_.size()); }
    void Reserve(int count) { entries_.reserve(static_cast<std::size_t>(count)); }

    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

  private:
    std::vector<Entry> entries_;
};

// One packed script component of a checkpoint snapshot.
struct ObjectComponent {
    static constexpr bool kSerializable = true;

    // Full class name of the component ("Assets.Scripts.AdditionalObjects.CoinSoul").
    std::string componentName;
    // Never set or read.
    bool active = false;
    // The registered class it was packed from: a restore onto a component of that class writes
    // the appended fields without looking them up by name again.
    const engine::ClassInfo* packedClass = nullptr;
    // Field name -> the field's value at the snapshot; containers, records, events and delegates
    // are held as shared references to the live component's storage.
    FieldValues fields;
};

}  // namespace game
