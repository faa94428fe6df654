#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"

// Scene objects as dictionary keys: hashed by identity, which stays the same after a destroy.
template <class T>
struct std::hash<engine::Handle<T>> {
    std::size_t operator()(const engine::Handle<T>& h) const noexcept {
        return std::hash<const void*>{}(static_cast<const void*>(h.Raw()));
    }
};

namespace game {

// A dictionary in a form scene data can hold: two parallel arrays, `keys` and `values`, turned
// into `dictionary` after the scene is read and back into the arrays before it is written.
// `Self` is the kind (a class of its own that fixes K and V).
//
// The constructor makes no dictionary: a kind made in code has none until it is read from scene
// data, unless it was made with New().
template <class Self, class K, class V>
class SerializableDictionary {
  public:
    using KeyType = K;
    using ValueType = V;
    static constexpr bool kSerializable = true;

    // The run-time form; empty (no dictionary) until read from scene data or made with New().
    std::optional<engine::Dictionary<K, V>> dictionary;

    static engine::Shared<Self> New() {
        auto made = engine::Shared<Self>::Make();
        made->dictionary.emplace();
        return made;
    }

    void OnBeforeSerialize() {
        if (!dictionary) {
            engine::Log::Error("Dictionary on before serialization is null!");
            return;
        }
        engine::Array<K> newKeys(dictionary->Count());
        engine::Array<V> newValues(dictionary->Count());
        int i = 0;
        for (const auto& [key, value] : *dictionary) {
            newKeys[i] = key;
            newValues[i] = value;
            ++i;
        }
        keys = newKeys;
        values = newValues;
    }

    // Setting, not adding: a repeated key keeps its later value. When `values` is shorter than
    // `keys`, the pairs up to its length are kept and the rest is dropped with a log line.
    void OnAfterDeserialize() {
        const int count = keys.Length();
        const int paired = std::min(count, values.Length());
        if (paired < count) {
            engine::Log::Error("Dictionary has " + std::to_string(count) + " keys but only " +
                               std::to_string(values.Length()) +
                               " values; the keys without a value are dropped");
        }
        engine::Dictionary<K, V> rebuilt;
        for (int i = 0; i < paired; ++i) rebuilt.Set(keys[i], values[i]);
        dictionary = rebuilt;
        // The arrays are only the stored form; the dictionary holds the data from here on.
        keys = engine::Array<K>();
        values = engine::Array<V>();
    }

    const engine::Array<K>& Keys() const { return keys; }
    const engine::Array<V>& Values() const { return values; }

    static void Reflect(engine::ClassBuilder<Self>& c) {
        c.Field("keys", &SerializableDictionary::keys, engine::Private)
            .Field("values", &SerializableDictionary::values, engine::Private)
            .AfterRead(&SerializableDictionary::OnAfterDeserialize)
            .BeforeWrite(&SerializableDictionary::OnBeforeSerialize);
    }

  private:
    engine::Array<K> keys;
    engine::Array<V> values;
};

// The kind of branch a bean tree is assembled from.
enum class BranchType : std::int32_t { First = 0, Fecond = 1, Third = 2 };

// Sound key to clip, on every sound helper.
class StringToAudioClipDictionary
    : public SerializableDictionary<StringToAudioClipDictionary, std::string,
                                    engine::AudioClipPtr> {};

// Branch kind to the branch's template object, on the bean-tree builders.
class BranchTypeToObjectDictionary
    : public SerializableDictionary<BranchTypeToObjectDictionary, BranchType,
                                    engine::Handle<engine::GameObject>> {};

class ObjectFloatDictionary
    : public SerializableDictionary<ObjectFloatDictionary, engine::Handle<engine::GameObject>,
                                    float> {};

class StringIntDictionary : public SerializableDictionary<StringIntDictionary, std::string, int> {};

}  // namespace game
