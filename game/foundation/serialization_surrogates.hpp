#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/value.hpp"

namespace game {

// Name -> value pairs that a surrogate writes an object into and reads it back from.
class SerializationInfo {
  public:
    void AddValue(std::string name, engine::Value value);
    // Null when the name was never added.
    const engine::Value* GetValue(std::string_view name) const;
    // The named number; 0 when it is missing or not a number.
    float GetSingle(std::string_view name) const;
    int MemberCount() const { return static_cast<int>(members_.size()); }

  private:
    std::vector<std::pair<std::string, engine::Value>> members_;
};

// Writes and reads a value of one type in place of that type's own form.
class ISerializationSurrogate {
  public:
    virtual ~ISerializationSurrogate() = default;
    virtual void GetObjectData(const engine::Value& obj, SerializationInfo& info) const = 0;
    // The object rebuilt from `info`; `obj` is the value being filled.
    virtual engine::Value SetObjectData(const engine::Value& obj,
                                        const SerializationInfo& info) const = 0;
};

// Surrogates by type name ("Engine.Vector3").
class SurrogateSelector {
  public:
    // A later surrogate for the same type replaces the earlier one.
    void AddSurrogate(std::string typeName,
                      std::shared_ptr<const ISerializationSurrogate> surrogate);
    // Null when none is registered for the type.
    const ISerializationSurrogate* GetSurrogate(std::string_view typeName) const;
    int Count() const { return static_cast<int>(surrogates_.size()); }

  private:
    std::vector<std::pair<std::string, std::shared_ptr<const ISerializationSurrogate>>> surrogates_;
};

// "x", "y"
class Vector2SerializationSurrogate final : public ISerializationSurrogate {
  public:
    void GetObjectData(const engine::Value& obj, SerializationInfo& info) const override;
    engine::Value SetObjectData(const engine::Value& obj,
                                const SerializationInfo& info) const override;
};

// "x", "y", "z"
class Vector3SerializationSurrogate final : public ISerializationSurrogate {
  public:
    void GetObjectData(const engine::Value& obj, SerializationInfo& info) const override;
    engine::Value SetObjectData(const engine::Value& obj,
                                const SerializationInfo& info) const override;
};

// "x", "y", "z", "w"
class QuaternionSerializationSurrogate final : public ISerializationSurrogate {
  public:
    void GetObjectData(const engine::Value& obj, SerializationInfo& info) const override;
    engine::Value SetObjectData(const engine::Value& obj,
                                const SerializationInfo& info) const override;
};

// "r", "g", "b", "a"
class ColorSerializationSurrogate final : public ISerializationSurrogate {
  public:
    void GetObjectData(const engine::Value& obj, SerializationInfo& info) const override;
    engine::Value SetObjectData(const engine::Value& obj,
                                const SerializationInfo& info) const override;
};

// Textures, scene objects and transforms are passed through as they are.
class PassThroughSerializationSurrogate : public ISerializationSurrogate {
  public:
    void GetObjectData(const engine::Value& obj, SerializationInfo& info) const override;
    engine::Value SetObjectData(const engine::Value& obj,
                                const SerializationInfo& info) const override;
};
class Texture2DSerializationSurrogate final : public PassThroughSerializationSurrogate {};
class GameObjectSerializationSurrogate final : public PassThroughSerializationSurrogate {};
class TransformSerializationSurrogate final : public PassThroughSerializationSurrogate {};

}  // namespace game
