/*
 * Breaks vectors, quaternions and colours into named numbers and builds them again. A
 * SurrogateSelector maps a type name to a surrogate; its GetObjectData fills a SerializationInfo,
 * and SetObjectData later reads the same names back through GetSingle. The two methods of a
 * surrogate must therefore agree on the member names. The pass-through surrogate records nothing
 * and hands back the value it is given.
 */
#include "game/foundation/serialization_surrogates.hpp"

#include "engine/core/math.hpp"

namespace game {

// Appends without looking for the name. After a second add of "x", GetValue still finds the first
// one, while MemberCount goes up by one.
void SerializationInfo::AddValue(std::string name, engine::Value value) {
    members_.emplace_back(std::move(name), std::move(value));
}

// The pointer aims into the member vector, so a later AddValue can invalidate it; read it before
// adding more.
const engine::Value* SerializationInfo::GetValue(std::string_view name) const {
    for (auto& [n, v] : members_) {
        if (n == name) return &v;
    }
    return nullptr;
}

float SerializationInfo::GetSingle(std::string_view name) const {
    const engine::Value* v = GetValue(name);
    double d = 0;
    // Booleans are turned away before the conversion is tried, so a stored true reads as 0, not 1.
    if (v == nullptr || v->Is<bool>() || !v->ToDouble(d)) return 0;
    return static_cast<float>(d);
}

// Replacing in place keeps one entry per type name. The selector drops its share of the old
// surrogate, so a raw pointer from an earlier GetSurrogate may no longer be valid.
void SurrogateSelector::AddSurrogate(std::string typeName,
                                     std::shared_ptr<const ISerializationSurrogate> surrogate) {
    for (auto& entry : surrogates_) {
        if (entry.first == typeName) {
            entry.second = std::move(surrogate);
            return;
        }
    }
    surrogates_.emplace_back(std::move(typeName), std::move(surrogate));
}

const ISerializationSurrogate* SurrogateSelector::GetSurrogate(std::string_view typeName) const {
    for (auto& entry : surrogates_) {
        if (entry.first == typeName) return entry.second.get();
    }
    return nullptr;
}

// A value of another type adds no members, and reading that info back gives (0, 0).
void Vector2SerializationSurrogate::GetObjectData(const engine::Value& obj,
                                                  SerializationInfo& info) const {
    if (auto* v = obj.Get<engine::Vector2>()) {
        info.AddValue("x", v->x);
        info.AddValue("y", v->y);
    }
}
engine::Value Vector2SerializationSurrogate::SetObjectData(const engine::Value&,
                                                           const SerializationInfo& info) const {
    return engine::Value(engine::Vector2(info.GetSingle("x"), info.GetSingle("y")));
}

void Vector3SerializationSurrogate::GetObjectData(const engine::Value& obj,
                                                  SerializationInfo& info) const {
    if (auto* v = obj.Get<engine::Vector3>()) {
        info.AddValue("x", v->x);
        info.AddValue("y", v->y);
        info.AddValue("z", v->z);
    }
}
engine::Value Vector3SerializationSurrogate::SetObjectData(const engine::Value&,
                                                           const SerializationInfo& info) const {
    return engine::Value(
        engine::Vector3(info.GetSingle("x"), info.GetSingle("y"), info.GetSingle("z")));
}

void QuaternionSerializationSurrogate::GetObjectData(const engine::Value& obj,
                                                     SerializationInfo& info) const {
    if (auto* q = obj.Get<engine::Quaternion>()) {
        info.AddValue("x", q->x);
        info.AddValue("y", q->y);
        info.AddValue("z", q->z);
        info.AddValue("w", q->w);
    }
}
// A missing part reads as 0, w included, so an empty info gives (0, 0, 0, 0) and not the identity
// rotation, whose w is 1.
engine::Value QuaternionSerializationSurrogate::SetObjectData(const engine::Value&,
                                                              const SerializationInfo& info) const {
    return engine::Value(engine::Quaternion(info.GetSingle("x"), info.GetSingle("y"),
                                            info.GetSingle("z"), info.GetSingle("w")));
}

void ColorSerializationSurrogate::GetObjectData(const engine::Value& obj,
                                                SerializationInfo& info) const {
    if (auto* c = obj.Get<engine::Color>()) {
        info.AddValue("r", c->r);
        info.AddValue("g", c->g);
        info.AddValue("b", c->b);
        info.AddValue("a", c->a);
    }
}
engine::Value ColorSerializationSurrogate::SetObjectData(const engine::Value&,
                                                         const SerializationInfo& info) const {
    return engine::Value(engine::Color(info.GetSingle("r"), info.GetSingle("g"),
                                       info.GetSingle("b"), info.GetSingle("a")));
}

void PassThroughSerializationSurrogate::GetObjectData(const engine::Value&,
                                                      SerializationInfo&) const {}
// Returns the value being filled, as GetObjectData left nothing in the info to rebuild it from.
engine::Value PassThroughSerializationSurrogate::SetObjectData(const engine::Value& obj,
                                                               const SerializationInfo&) const {
    return obj;
}

}  // namespace game
