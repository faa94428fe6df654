#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/containers.hpp"
#include "engine/core/event.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/value.hpp"

// The class registry: one declarative block per class gives its full dotted name, the full name
// of its declared base, a factory and its fields, methods and sequences. The checkpoint snapshot
// copies fields through it; scene, template and data files set designer fields through it.
//
//   class Door : public engine::ScriptComponent {
//       ENGINE_CLASS(Door)
//   public:
//       float Speed = 1;
//   private:
//       engine::List<int> _visited;
//       void Open();
//   };
//   // door.cpp
//   ENGINE_REGISTER(Door, "Assets.Scripts.Door", engine::kScriptComponentClassName);
//   void Door::Reflect(engine::ClassBuilder<Door>& c) {
//       c.Field("Speed", &Door::Speed);
//       c.Field("_visited", &Door::_visited, engine::Private);
//       c.Method("Open", &Door::Open);
//   }
namespace engine {

class Component;
class JsonReadContext;
class JsonWriteContext;
struct ClassInfo;
class ScriptComponent;
class Collider2D;
struct Collision2D;

inline constexpr const char* kObjectClassName = "Engine.Object";
inline constexpr const char* kComponentClassName = "Engine.Component";
inline constexpr const char* kScriptComponentClassName = "Engine.ScriptComponent";

enum class FieldKind : std::uint8_t {
    None,
    Number,
    Bool,
    String,
    Enum,
    List,
    Array,
    Dictionary,
    Record,
    Event,     // a typed event object (designer-bound listeners)
    Delegate,  // a multicast callback list
    EngineValue,
    Reference
};
const char* ToString(FieldKind kind);

enum class Access : std::uint8_t { Public, Protected, Private };

// Options of a registered field.
enum FieldOption : unsigned {
    Public = 0,
    Protected = 1,
    Private = 2,
    DontSave = 4,  // never copied into a checkpoint snapshot
};

// Reports problems and resolves references while a file sets fields.
class JsonReadContext {
  public:
    virtual ~JsonReadContext() = default;
    // The object of the file that `ref` names, narrowed by `accept` (which returns the matching
    // object or component, or null); null when the id is missing or nothing matches.
    virtual Object* ResolveReference(const nlohmann::json& ref,
                                     const std::function<Object*(Object*)>& accept);
    // One log line naming the file and the problem.
    void Error(const std::string& problem) {
        ++errorCount;
        Write(problem);
    }
    int errorCount = 0;
    // Scene data reports members a class lacks; plain JSON records ignore them.
    bool reportUnknownFields = true;

  protected:
    virtual void Write(const std::string& problem);
};

class JsonWriteContext {
  public:
    virtual ~JsonWriteContext() = default;
    virtual nlohmann::json WriteReference(const Object* target);
};

// A declared field type as the checkpoint snapshot's field rule asks about it (DescribeType<T>()).
struct TypeDescriptor {
    std::type_index type = typeid(void);
    FieldKind kind = FieldKind::None;
    bool serializable = false;  // carries the serializable mark (enumerations and delegates do)
    bool enumerable = false;    // can be walked item by item: containers and strings
    bool collection = false;    // a counted container: lists, arrays, dictionaries (not strings)
    const TypeDescriptor* element = nullptr;  // the item type of an enumerable, else null
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::None;
    FieldKind elementKind = FieldKind::None;
    bool typeSerializable = false;    // the declared type carries the serializable mark
    bool enumerable = false;          // lists, arrays, dictionaries, strings
    bool elementSerializable = true;  // the element type qualifies (for enumerables)
    Access access = Access::Public;
    bool dontSave = false;
    const ClassInfo* declaringClass = nullptr;
    std::type_index type = typeid(void);
    const TypeDescriptor* declaredType = nullptr;
    std::function<Value(const void*)> get;
    std::function<bool(void*, const Value&)> set;
    std::function<bool(void*, const nlohmann::json&, JsonReadContext&)> fromJson;
    std::function<nlohmann::json(const void*, JsonWriteContext&)> toJson;

    bool IsPublic() const { return access == Access::Public; }
};

struct MethodInfo {
    std::string name;
    std::function<void(Object*, const Value&)> invoke;
};

struct SequenceMethodInfo {
    std::string name;
    std::function<Sequence(Object*, const Value&)> create;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

struct ClassInfo {
    std::string fullName;
    std::string shortName;
    std::string baseName;
    std::type_index type = typeid(void);
    const ClassInfo* base = nullptr;
    bool isObject = false;
    bool isComponent = false;
    bool isRecord = false;
    bool serializableMark = false;
    // The contact callbacks of a script class that are the base's, which do nothing (bit
    // 3 * kind + phase: kind 0 triggers, 1 collisions; phase 0 enter, 1 stay, 2 exit), so the
    // physics world need not call them.
    std::uint8_t baseContactCallbacks = 0;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::shared_ptr<void>()> createRecord;
    std::function<std::shared_ptr<Object>()> createObject;  // data assets

    struct FieldEntry {
        const FieldInfo* info;
        bool inherited;
    };
    // Own fields (all) and the bases' fields except their private ones, own first.
    const std::vector<FieldEntry>& Fields() const { return fields_; }
    const FieldEntry* FindField(std::string_view name) const;
    const MethodInfo* FindMethod(std::string_view name) const;
    const SequenceMethodInfo* FindSequence(std::string_view name) const;
    bool DerivesFrom(std::string_view fullName) const;

    // Field access on a registered object (an Object of this class) or record (`self` = T*).
    Value Get(const Object* object, std::string_view field) const;
    bool Set(Object* object, std::string_view field, const Value& value) const;
    static void* SelfOf(Object* o) { return static_cast<void*>(o); }
    static const void* SelfOf(const Object* o) { return static_cast<const void*>(o); }

    // Sets fields from a JSON object: unknown members are reported, nulls keep the default;
    // the after-read hooks run last.
    void ReadJson(void* self, const nlohmann::json& j, JsonReadContext& ctx) const;
    nlohmann::json WriteJson(const void* self, JsonWriteContext& ctx) const;

    // Registration data (filled by ClassBuilder).
    std::deque<FieldInfo> ownFields;
    std::vector<MethodInfo> ownMethods;
    std::vector<SequenceMethodInfo> ownSequences;
    std::vector<std::function<void(void*)>> afterRead;
    std::vector<std::function<void(void*)>> beforeWrite;

  private:
    friend class Registry;
    std::vector<FieldEntry> fields_;
    StringMap<std::size_t> fieldIndex_;
    StringMap<const MethodInfo*> methods_;
    StringMap<const SequenceMethodInfo*> sequences_;
};

// ---------------------------------------------------------------------------------------------
// Enumeration names

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::int64_t, std::string>> members;
    const std::string* NameOf(std::int64_t v) const;
    bool ValueOf(std::string_view name, std::int64_t& out) const;
};

struct EnumRegistry {
    static void Add(std::type_index type, EnumInfo info);
    static const EnumInfo* Find(std::type_index type);
};

template <class E>
bool RegisterEnum(const char* name, std::initializer_list<std::pair<E, const char*>> members) {
    EnumInfo info;
    info.name = name;
    for (auto& [v, n] : members) info.members.emplace_back(static_cast<std::int64_t>(v), n);
    EnumRegistry::Add(typeid(E), std::move(info));
    return true;
}

// The member's name, or its number as text when it has none.
template <class E>
std::string EnumName(E value) {
    auto v = static_cast<std::int64_t>(value);
    if (const EnumInfo* info = EnumRegistry::Find(typeid(E))) {
        if (const std::string* n = info->NameOf(v)) return *n;
    }
    return std::to_string(v);
}

// ---------------------------------------------------------------------------------------------
// Field traits: how a C++ type maps to a field kind, a Value and JSON.

template <class T, class = void>
struct FieldTraits {
    static constexpr bool supported = false;
};

// A value as JSON text for an error line: at most about `limit` characters and a few levels deep,
// whatever the size or depth of the value.
std::string JsonExcerpt(const nlohmann::json& value, std::size_t limit = 80);

template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(&T::Reflect)>> : std::true_type {};

template <class T, class = void>
struct SerializableMark : std::false_type {};
template <class T>
struct SerializableMark<T, std::void_t<decltype(T::kSerializable)>>
    : std::bool_constant<T::kSerializable> {};

namespace detail {
template <class T>
constexpr bool Qualifies() {
    using Tr = FieldTraits<T>;
    return Tr::serializable && (!Tr::enumerable || Tr::elementSerializable);
}
// Numbers convert to a field only when they fit it: integers exactly and within the type's
// range, floating-point values finite and within range. Otherwise the field keeps its value.
template <class T>
bool NumberFits(std::int64_t i, T& out) {
    if (!std::in_range<T>(i)) return false;
    out = static_cast<T>(i);
    return true;
}
template <class T>
bool NumberFits(double d, T& out) {
    if (!std::isfinite(d)) return false;
    if constexpr (std::is_integral_v<T>) {
        // 2^63 and 2^64 are exact doubles: the limits of int64 and uint64.
        constexpr double kTwo63 = 9223372036854775808.0;
        if (d != std::trunc(d) || d < -kTwo63 || d >= 2 * kTwo63) return false;
        if (d >= kTwo63) {
            auto u = static_cast<std::uint64_t>(d);
            if (!std::in_range<T>(u)) return false;
            out = static_cast<T>(u);
            return true;
        }
        return NumberFits(static_cast<std::int64_t>(d), out);
    } else {
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(d);
        return true;
    }
}
template <class T>
bool NumberFromJson(const nlohmann::json& j, T& out) {
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if constexpr (std::is_integral_v<T>) {
            if (!std::in_range<T>(u)) return false;
            out = static_cast<T>(u);
            return true;
        } else {
            return NumberFits(static_cast<double>(u), out);
        }
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if constexpr (std::is_integral_v<T>) {
            return NumberFits(i, out);
        } else {
            return NumberFits(static_cast<double>(i), out);
        }
    }
    if (j.is_number_float()) return NumberFits(j.get<double>(), out);
    return false;
}
bool ReadVector(const nlohmann::json& j, float* out, int n);
bool ReadColor(const nlohmann::json& j, Color& out);
const ClassInfo* RecordClass(std::type_index type);
}  // namespace detail

// The descriptor constants every FieldTraits specialization carries.
template <FieldKind K, bool Serializable, FieldKind Element = FieldKind::None,
          bool Enumerable = false, bool ElementSerializable = true>
struct TraitConstants {
    static constexpr bool supported = true;
    static constexpr FieldKind kind = K;
    static constexpr FieldKind elementKind = Element;
    static constexpr bool serializable = Serializable;
    static constexpr bool enumerable = Enumerable;
    static constexpr bool elementSerializable = ElementSerializable;
};

// Get and Set for types that a Value holds directly.
template <class T>
struct DirectValueAccess {
    static Value Get(const T& v) { return Value(v); }
    static bool Set(T& f, const Value& v) {
        if (auto* p = v.template Get<T>()) {
            f = *p;
            return true;
        }
        return false;
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>>
    : TraitConstants<FieldKind::Number, true> {
    static Value Get(const T& v) {
        if constexpr (std::is_integral_v<T>) {
            return Value(static_cast<std::int64_t>(v));
        } else {
            return Value(static_cast<double>(v));
        }
    }
    static bool Set(T& f, const Value& v) {
        if (v.Is<bool>()) return false;
        if constexpr (std::is_integral_v<T>) {
            std::int64_t i;
            return v.ToInt(i) && detail::NumberFits(i, f);
        } else {
            double d;
            return v.ToDouble(d) && detail::NumberFits(d, f);
        }
    }
    static bool FromJson(T& f, const nlohmann::json& j, JsonReadContext&) {
        return detail::NumberFromJson(j, f);
    }
    static nlohmann::json ToJson(const T& f, JsonWriteContext&) { return f; }
};

template <>
struct FieldTraits<bool> : TraitConstants<FieldKind::Bool, true>, DirectValueAccess<bool> {
    static bool FromJson(bool& f, const nlohmann::json& j, JsonReadContext&) {
        if (j.is_boolean()) {
            f = j.get<bool>();
            return true;
        }
        if (j.is_number_integer()) {
            f = j.get<long long>() != 0;
            return true;
        }
        return false;
    }
    static nlohmann::json ToJson(const bool& f, JsonWriteContext&) { return f; }
};

template <>
struct FieldTraits<std::string> : TraitConstants<FieldKind::String, true, FieldKind::Number, true>,
                                  DirectValueAccess<std::string> {
    static bool FromJson(std::string& f, const nlohmann::json& j, JsonReadContext&) {
        if (!j.is_string()) return false;
        f = j.get<std::string>();
        return true;
    }
    static nlohmann::json ToJson(const std::string& f, JsonWriteContext&) { return f; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : TraitConstants<FieldKind::Enum, true> {
    static Value Get(const E& v) { return Value(static_cast<std::int64_t>(v)); }
    static bool Set(E& f, const Value& v) {
        std::int64_t i;
        std::underlying_type_t<E> u;
        if (!v.Is<std::int64_t>() || !v.ToInt(i) || !detail::NumberFits(i, u)) return false;
        f = static_cast<E>(u);
        return true;
    }
    static bool FromJson(E& f, const nlohmann::json& j, JsonReadContext&) {
        std::underlying_type_t<E> u;
        if (j.is_number_integer()) {
            if (!detail::NumberFromJson(j, u)) return false;
            f = static_cast<E>(u);
            return true;
        }
        if (j.is_string()) {
            const EnumInfo* info = EnumRegistry::Find(typeid(E));
            std::int64_t v;
            if (info != nullptr && info->ValueOf(j.get<std::string>(), v) &&
                detail::NumberFits(v, u)) {
                f = static_cast<E>(u);
                return true;
            }
        }
        return false;
    }
    static nlohmann::json ToJson(const E& f, JsonWriteContext&) {
        const EnumInfo* info = EnumRegistry::Find(typeid(E));
        if (info != nullptr) {
            if (const std::string* n = info->NameOf(static_cast<std::int64_t>(f))) return *n;
        }
        return static_cast<long long>(f);
    }
};

// Engine values: held by value, never serializable.
template <class T, int N>
struct VectorLikeTraits : TraitConstants<FieldKind::EngineValue, false>, DirectValueAccess<T> {
    static bool FromJson(T& f, const nlohmann::json& j, JsonReadContext&) {
        static_assert(sizeof(T) == N * sizeof(float));
        float tmp[N];
        if (!detail::ReadVector(j, tmp, N)) return false;
        std::memcpy(static_cast<void*>(&f), tmp, sizeof(tmp));
        return true;
    }
    static nlohmann::json ToJson(const T& f, JsonWriteContext&) {
        float tmp[N];
        std::memcpy(tmp, static_cast<const void*>(&f), sizeof(tmp));
        nlohmann::json a = nlohmann::json::array();
        for (float x : tmp) a.push_back(x);
        return a;
    }
};
template <>
struct FieldTraits<Vector2> : VectorLikeTraits<Vector2, 2> {};
template <>
struct FieldTraits<Vector3> : VectorLikeTraits<Vector3, 3> {};
template <>
struct FieldTraits<Quaternion> : VectorLikeTraits<Quaternion, 4> {
    static bool FromJson(Quaternion& f, const nlohmann::json& j, JsonReadContext& ctx) {
        if (!VectorLikeTraits<Quaternion, 4>::FromJson(f, j, ctx)) return false;
        f = f.Normalized();
        return true;
    }
};
template <>
struct FieldTraits<Rect> : VectorLikeTraits<Rect, 4> {};
template <>
struct FieldTraits<Bounds> : VectorLikeTraits<Bounds, 6> {};
template <>
struct FieldTraits<Color> : VectorLikeTraits<Color, 4> {
    static bool FromJson(Color& f, const nlohmann::json& j, JsonReadContext&) {
        return detail::ReadColor(j, f);
    }
};
template <>
struct FieldTraits<LayerMask> : TraitConstants<FieldKind::EngineValue, false>,
                                DirectValueAccess<LayerMask> {
    // A number (the bits) or a list of layer names.
    static bool FromJson(LayerMask& f, const nlohmann::json& j, JsonReadContext& ctx);
    static nlohmann::json ToJson(const LayerMask& f, JsonWriteContext&) { return f.value; }
};

// Shared containers.
template <class C, FieldKind K>
struct SharedSequenceTraits : TraitConstants<K, true, FieldTraits<typename C::value_type>::kind,
                                             true, detail::Qualifies<typename C::value_type>()> {
    using Elem = typename C::value_type;
    using Storage = typename C::Storage;
    static Value Get(const C& c) { return Value::Share(c.Shared()); }
    static bool Set(C& f, const Value& v) {
        auto p = v.SharedAs<Storage>();
        if (!p) return false;
        f = C(std::move(p));
        return true;
    }
    static bool FromJson(C& f, const nlohmann::json& j, JsonReadContext& ctx) {
        if (!j.is_array()) return false;
        auto items = std::make_shared<Storage>();
        for (auto& e : j) {
            Elem x{};
            if (!FieldTraits<Elem>::FromJson(x, e, ctx)) return false;
            items->push_back(std::move(x));
        }
        f = C(std::move(items));
        return true;
    }
    static nlohmann::json ToJson(const C& f, JsonWriteContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& x : f) a.push_back(FieldTraits<Elem>::ToJson(x, ctx));
        return a;
    }
};
template <class T>
struct FieldTraits<List<T>> : SharedSequenceTraits<List<T>, FieldKind::List> {};
template <class T>
struct FieldTraits<Array<T>> : SharedSequenceTraits<Array<T>, FieldKind::Array> {};

// Plain vectors in records: copied by value.
template <class T>
struct FieldTraits<std::vector<T>>
    : TraitConstants<FieldKind::Array, true, FieldTraits<T>::kind, true, detail::Qualifies<T>()> {
    static Value Get(const std::vector<T>& c) {
        return Value::Share(std::make_shared<std::vector<T>>(c));
    }
    static bool Set(std::vector<T>& f, const Value& v) {
        auto p = v.SharedAs<std::vector<T>>();
        if (!p) return false;
        f = *p;
        return true;
    }
    static bool FromJson(std::vector<T>& f, const nlohmann::json& j, JsonReadContext& ctx) {
        if (!j.is_array()) return false;
        std::vector<T> items;
        for (auto& e : j) {
            T x{};
            if (!FieldTraits<T>::FromJson(x, e, ctx)) return false;
            items.push_back(std::move(x));
        }
        f = std::move(items);
        return true;
    }
    static nlohmann::json ToJson(const std::vector<T>& f, JsonWriteContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& x : f) a.push_back(FieldTraits<T>::ToJson(x, ctx));
        return a;
    }
};

template <class K, class V>
struct FieldTraits<Dictionary<K, V>>
    : TraitConstants<FieldKind::Dictionary, true, FieldKind::Record, true> {
    using D = Dictionary<K, V>;
    using Storage = typename D::Storage;
    static Value Get(const D& d) { return Value::Share(d.Shared()); }
    static bool Set(D& f, const Value& v) {
        auto p = v.SharedAs<Storage>();
        if (!p) return false;
        f = D(std::move(p));
        return true;
    }
    // An array of [key, value] pairs, or an object when keys are strings.
    static bool FromJson(D& f, const nlohmann::json& j, JsonReadContext& ctx) {
        D d;
        if (j.is_object()) {
            if constexpr (std::is_same_v<K, std::string>) {
                for (auto& [k, v] : j.items()) {
                    V x{};
                    if (!FieldTraits<V>::FromJson(x, v, ctx)) return false;
                    d.Set(k, std::move(x));
                }
            } else {
                return false;
            }
        } else if (j.is_array()) {
            for (auto& e : j) {
                if (!e.is_array() || e.size() != 2) return false;
                K k{};
                V x{};
                if (!FieldTraits<K>::FromJson(k, e[0], ctx) ||
                    !FieldTraits<V>::FromJson(x, e[1], ctx))
                    return false;
                d.Set(k, std::move(x));
            }
        } else {
            return false;
        }
        f = d;
        return true;
    }
    static nlohmann::json ToJson(const D& f, JsonWriteContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& [k, v] : f)
            a.push_back({FieldTraits<K>::ToJson(k, ctx), FieldTraits<V>::ToJson(v, ctx)});
        return a;
    }
};

// Records: a shared reference to a registered plain class.
template <class T>
struct FieldTraits<Shared<T>> : TraitConstants<FieldKind::Record, SerializableMark<T>::value> {
    static Value Get(const Shared<T>& s) { return Value::Share(s.Ptr()); }
    static bool Set(Shared<T>& f, const Value& v) {
        auto* r = v.Get<Value::SharedRef>();
        if (r == nullptr || r->type != typeid(T)) return false;
        f = Shared<T>(std::static_pointer_cast<T>(r->ptr));
        return true;
    }
    static bool FromJson(Shared<T>& f, const nlohmann::json& j, JsonReadContext& ctx) {
        if (j.is_null()) {
            f = Shared<T>();
            return true;
        }
        if (!j.is_object()) return false;
        const ClassInfo* info = detail::RecordClass(typeid(T));
        if (info == nullptr) return false;
        auto p = std::make_shared<T>();
        info->ReadJson(static_cast<void*>(p.get()), j, ctx);
        f = Shared<T>(std::move(p));
        return true;
    }
    static nlohmann::json ToJson(const Shared<T>& f, JsonWriteContext& ctx) {
        const ClassInfo* info = detail::RecordClass(typeid(T));
        if (!f || info == nullptr) return nullptr;
        return info->WriteJson(static_cast<const void*>(f.Get()), ctx);
    }
};

// A registered record held by value (copied in and out).
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_class_v<T> && HasReflect<T>::value &&
                                       !std::is_base_of_v<Object, T>>>
    : TraitConstants<FieldKind::Record, SerializableMark<T>::value> {
    static Value Get(const T& v) { return Value::Share(std::make_shared<T>(v)); }
    static bool Set(T& f, const Value& v) {
        auto p = v.SharedAs<T>();
        if (!p) return false;
        f = *p;
        return true;
    }
    static bool FromJson(T& f, const nlohmann::json& j, JsonReadContext& ctx) {
        if (!j.is_object()) return j.is_null();
        const ClassInfo* info = detail::RecordClass(typeid(T));
        if (info == nullptr) return false;
        info->ReadJson(static_cast<void*>(&f), j, ctx);
        return true;
    }
    static nlohmann::json ToJson(const T& f, JsonWriteContext& ctx) {
        const ClassInfo* info = detail::RecordClass(typeid(T));
        return info != nullptr ? info->WriteJson(static_cast<const void*>(&f), ctx)
                               : nlohmann::json();
    }
};

// Multicast callback lists are shared with the snapshot like containers.
template <class... Args>
struct FieldTraits<Event<Args...>> : TraitConstants<FieldKind::Delegate, true> {
    using E = Event<Args...>;
    using Storage = typename E::Storage;
    static Value Get(const E& e) { return Value::Share(e.Shared()); }
    static bool Set(E& f, const Value& v) {
        auto p = v.SharedAs<Storage>();
        if (!p) return false;
        f = E(std::move(p));
        return true;
    }
    static bool FromJson(E&, const nlohmann::json&, JsonReadContext&) { return false; }
    static nlohmann::json ToJson(const E&, JsonWriteContext&) { return nullptr; }
};

// References to scene objects and components: weak handles, never serializable.
template <class T>
struct FieldTraits<Handle<T>> : TraitConstants<FieldKind::Reference, false> {
    static Value Get(const Handle<T>& h) {
        return Value(Handle<Object>(static_cast<Object*>(h.Get())));
    }
    static bool Set(Handle<T>& f, const Value& v) {
        if (v.IsNone()) {
            f = nullptr;
            return true;
        }
        auto* h = v.Get<Handle<Object>>();
        if (h == nullptr) return false;
        Object* o = h->Get();
        if (o == nullptr) {
            f = nullptr;
            return true;
        }
        T* t = dynamic_cast<T*>(o);
        if (t == nullptr) return false;
        f = Handle<T>(t);
        return true;
    }
    static bool FromJson(Handle<T>& f, const nlohmann::json& j, JsonReadContext& ctx) {
        if (j.is_null()) {
            f = nullptr;
            return true;
        }
        Object* o = ctx.ResolveReference(j, [](Object* candidate) -> Object* {
            return dynamic_cast<T*>(candidate) != nullptr ? candidate : nullptr;
        });
        if (o == nullptr) return false;
        f = Handle<T>(dynamic_cast<T*>(o));
        return true;
    }
    static nlohmann::json ToJson(const Handle<T>& f, JsonWriteContext& ctx) {
        return f ? ctx.WriteReference(static_cast<const Object*>(f.Get())) : nlohmann::json();
    }
};

// ---------------------------------------------------------------------------------------------
// Type descriptors

// The item type of an enumerable type (void when it has none) and whether it is a counted
// container. Container types of other modules specialize both next to their FieldTraits.
template <class T, class = void>
struct EnumerableElement {
    using type = void;
};
template <>
struct EnumerableElement<std::string> {
    using type = char;
};
template <class T>
struct EnumerableElement<List<T>> {
    using type = T;
};
template <class T>
struct EnumerableElement<Array<T>> {
    using type = T;
};
template <class T>
struct EnumerableElement<std::vector<T>> {
    using type = T;
};
template <class K, class V>
struct EnumerableElement<Dictionary<K, V>> {
    using type = std::pair<const K, V>;  // a dictionary enumerates its key-value pairs
};

template <class T>
struct CollectionType : std::false_type {};
template <class T>
struct CollectionType<List<T>> : std::true_type {};
template <class T>
struct CollectionType<Array<T>> : std::true_type {};
template <class T>
struct CollectionType<std::vector<T>> : std::true_type {};
template <class K, class V>
struct CollectionType<Dictionary<K, V>> : std::true_type {};

template <class T>
const TypeDescriptor& DescribeType();

namespace detail {
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

template <class T>
TypeDescriptor MakeTypeDescriptor() {
    TypeDescriptor d;
    d.type = typeid(T);
    if constexpr (FieldTraits<T>::supported) {
        d.kind = FieldTraits<T>::kind;
        d.serializable = FieldTraits<T>::serializable;
        d.enumerable = FieldTraits<T>::enumerable;
    } else if constexpr (IsPair<T>::value) {
        d.kind = FieldKind::Record;  // a key-value pair always carries the mark
        d.serializable = true;
    }
    d.collection = CollectionType<T>::value;
    using E = typename EnumerableElement<T>::type;
    if constexpr (!std::is_void_v<E>) d.element = &DescribeType<E>();
    return d;
}
}  // namespace detail

// One descriptor per type, made on first use.
template <class T>
const TypeDescriptor& DescribeType() {
    static const TypeDescriptor d = detail::MakeTypeDescriptor<T>();
    return d;
}

// ---------------------------------------------------------------------------------------------
// Registration

template <class T>
class ClassBuilder;

class Registry {
  public:
    template <class T>
    static bool Register(const char* fullName, const char* baseName, bool record = false);

    // By full name, else by a short name that only one class has.
    static const ClassInfo* Find(std::string_view name);
    static const ClassInfo* FindByType(std::type_index type);
    static std::vector<const ClassInfo*> All();

    static ClassInfo& Add(std::unique_ptr<ClassInfo> info);

  private:
    static void EnsureFinalized();
};

namespace detail {
template <class D>
D ArgFrom(const Value& v) {
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = v.Get<bool>()) return *b;
        std::int64_t i = 0;
        return v.ToInt(i) && i != 0;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        double d = 0;
        v.ToDouble(d);
        return static_cast<D>(d);
    } else if constexpr (std::is_floating_point_v<D>) {
        double d = 0;
        v.ToDouble(d);
        return static_cast<D>(d);
    } else if constexpr (std::is_same_v<D, std::string>) {
        auto* s = v.Get<std::string>();
        return s != nullptr ? *s : std::string();
    } else if constexpr (std::is_pointer_v<D>) {
        auto* h = v.Get<Handle<Object>>();
        return h != nullptr ? dynamic_cast<D>(h->Get()) : nullptr;
    } else {
        static_assert(sizeof(D) == 0, "unsupported method argument type");
    }
}

// Several arguments travel as one Value: a shared list of the arguments' Values (designer events
// with more than one argument call their dynamic listeners with such a list).
using PackedArgs = std::vector<Value>;
template <class... A>
Value PackArgs(const A&... args) {
    return Value::Share(std::make_shared<PackedArgs>(PackedArgs{Value(args)...}));
}
// Argument i of a packed list; none when the list is missing or shorter.
inline Value PackedArg(const Value& packed, std::size_t i) {
    auto list = packed.SharedAs<PackedArgs>();
    return list && i < list->size() ? (*list)[i] : Value();
}
}  // namespace detail

template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class C, class M>
    requires std::is_base_of_v<C, T> ClassBuilder& Field(const char* name, M C::*member,
                                                         unsigned options = Public) {
        using Tr = FieldTraits<M>;
        static_assert(Tr::supported, "this field type has no FieldTraits");
        FieldInfo f;
        f.name = name;
        f.kind = Tr::kind;
        f.elementKind = Tr::elementKind;
        f.typeSerializable = Tr::serializable;
        f.enumerable = Tr::enumerable;
        f.elementSerializable = Tr::elementSerializable;
        f.access = (options & Private)     ? Access::Private
                   : (options & Protected) ? Access::Protected
                                           : Access::Public;
        f.dontSave = (options & DontSave) != 0;
        f.declaringClass = &info_;
        f.type = typeid(M);
        f.declaredType = &DescribeType<M>();
        f.get = [member](const void* self) { return Tr::Get(Self(self)->*member); };
        f.set = [member](void* self, const Value& v) { return Tr::Set(Self(self)->*member, v); };
        f.fromJson = [member](void* self, const nlohmann::json& j, JsonReadContext& ctx) {
            return Tr::FromJson(Self(self)->*member, j, ctx);
        };
        f.toJson = [member](const void* self, JsonWriteContext& ctx) {
            return Tr::ToJson(Self(self)->*member, ctx);
        };
        info_.ownFields.push_back(std::move(f));
        return *this;
    }

    // A receiver of messages, animation events, designer-bound events and delayed calls.
    // A method of several arguments takes them packed in one Value (detail::PackArgs); missing
    // ones read as their defaults.
    template <class C, class R, class... P>
    requires std::is_base_of_v<C, T> ClassBuilder& Method(const char* name, R (C::*method)(P...)) {
        info_.ownMethods.push_back(
            {name, [method](Object* self, const Value& arg) {
                 T* t = static_cast<T*>(self);
                 if constexpr (sizeof...(P) == 0) {
                     (void)arg;
                     (t->*method)();
                 } else if constexpr (sizeof...(P) == 1) {
                     (t->*method)(detail::ArgFrom<std::remove_cvref_t<P>...>(arg));
                 } else {
                     CallPacked(t, method, arg, std::index_sequence_for<P...>{});
                 }
             }});
        return *this;
    }

    // A sequence that can be started by name.
    template <class C, class... P>
    requires std::is_base_of_v<C, T> ClassBuilder& SequenceMethod(
        const char* name, engine::Sequence (C::*method)(P...)) {
        static_assert(sizeof...(P) <= 1, "sequences take at most one argument");
        info_.ownSequences.push_back({name, [method](Object* self, const Value& arg) {
                                          T* t = static_cast<T*>(self);
                                          if constexpr (sizeof...(P) == 0) {
                                              (void)arg;
                                              return (t->*method)();
                                          } else {
                                              return (t->*method)(
                                                  detail::ArgFrom<std::remove_cvref_t<P>...>(arg));
                                          }
                                      }});
        return *this;
    }

    // Hooks around file data (rebuild derived state after reading).
    ClassBuilder& AfterRead(void (T::*hook)()) {
        info_.afterRead.push_back([hook](void* self) { (Self(self)->*hook)(); });
        return *this;
    }
    ClassBuilder& BeforeWrite(void (T::*hook)()) {
        info_.beforeWrite.push_back([hook](void* self) { (Self(self)->*hook)(); });
        return *this;
    }

    static T* Self(void* p) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(static_cast<Object*>(p));
        } else {
            return static_cast<T*>(p);
        }
    }
    static const T* Self(const void* p) { return Self(const_cast<void*>(p)); }

  private:
    template <class M, std::size_t... I>
    static void CallPacked(T* t, M method, const Value& packed, std::index_sequence<I...>) {
        [&]<class C, class R, class... P>(R (C::*m)(P...)) {
            (t->*m)(detail::ArgFrom<std::remove_cvref_t<P>>(detail::PackedArg(packed, I))...);
        }(method);
    }

    ClassInfo& info_;
};

namespace detail {
// Whether the callback that T's name lookup finds is ScriptComponent's own (an inaccessible,
// overloaded or ambiguous name counts as the class's own: it is called).
#define ENGINE_BASE_CALLBACK_TRAIT(Name, Arg)                     \
    template <class T, class = void>                              \
    struct BaseCallback##Name : std::false_type {};               \
    template <class T>                                            \
    struct BaseCallback##Name<T, std::void_t<decltype(&T::Name)>> \
        : std::is_same<decltype(&T::Name), void (ScriptComponent::*)(Arg)> {};
ENGINE_BASE_CALLBACK_TRAIT(OnTriggerEnter2D, Collider2D*)
ENGINE_BASE_CALLBACK_TRAIT(OnTriggerStay2D, Collider2D*)
ENGINE_BASE_CALLBACK_TRAIT(OnTriggerExit2D, Collider2D*)
ENGINE_BASE_CALLBACK_TRAIT(OnCollisionEnter2D, const Collision2D&)
ENGINE_BASE_CALLBACK_TRAIT(OnCollisionStay2D, const Collision2D&)
ENGINE_BASE_CALLBACK_TRAIT(OnCollisionExit2D, const Collision2D&)
#undef ENGINE_BASE_CALLBACK_TRAIT

template <class T>
constexpr std::uint8_t BaseContactCallbacks() {
    if constexpr (!std::is_base_of_v<ScriptComponent, T>) {
        return 0;
    } else {
        return static_cast<std::uint8_t>((BaseCallbackOnTriggerEnter2D<T>::value ? 1 : 0) |
                                         (BaseCallbackOnTriggerStay2D<T>::value ? 2 : 0) |
                                         (BaseCallbackOnTriggerExit2D<T>::value ? 4 : 0) |
                                         (BaseCallbackOnCollisionEnter2D<T>::value ? 8 : 0) |
                                         (BaseCallbackOnCollisionStay2D<T>::value ? 16 : 0) |
                                         (BaseCallbackOnCollisionExit2D<T>::value ? 32 : 0));
    }
}
}  // namespace detail

template <class T>
bool Registry::Register(const char* fullName, const char* baseName, bool record) {
    auto info = std::make_unique<ClassInfo>();
    info->fullName = fullName;
    std::string_view full(fullName);
    auto dot = full.rfind('.');
    info->shortName = std::string(dot == std::string_view::npos ? full : full.substr(dot + 1));
    info->baseName = baseName != nullptr ? baseName : "";
    info->type = typeid(T);
    info->isObject = std::is_base_of_v<Object, T>;
    info->isComponent = std::is_base_of_v<Component, T>;
    info->isRecord = record;
    info->serializableMark = SerializableMark<T>::value;
    info->baseContactCallbacks = detail::BaseContactCallbacks<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        if constexpr (std::is_base_of_v<Component, T>) {
            info->createComponent = [] { return std::unique_ptr<Component>(new T()); };
        } else if constexpr (!std::is_base_of_v<Object, T>) {
            info->createRecord = [] {
                return std::static_pointer_cast<void>(std::make_shared<T>());
            };
        } else {
            info->createObject = [] {
                return std::static_pointer_cast<Object>(std::make_shared<T>());
            };
        }
    }
    ClassInfo& added = Add(std::move(info));
    if constexpr (HasReflect<T>::value) {
        ClassBuilder<T> builder(added);
        T::Reflect(builder);
    }
    return true;
}

// Reads a JSON object into a registered record: unknown members are ignored, missing ones keep
// their defaults. Malformed text logs one line and gives false, never an exception.
template <class T>
bool ReadJsonRecord(std::string_view text, T& out, std::string_view source = "JSON text");
bool ReadJsonRecordUntyped(std::string_view text, std::type_index type, void* out,
                           std::string_view source);
template <class T>
bool ReadJsonRecord(std::string_view text, T& out, std::string_view source) {
    return ReadJsonRecordUntyped(text, typeid(T), static_cast<void*>(&out), source);
}

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)

// Inside a registered class's body: declares the registration hook and gives the registry
// access to private fields. Leaves the access section unchanged.
#define ENGINE_CLASS(Type)                     \
    friend class ::engine::ClassBuilder<Type>; \
    friend class ::engine::Registry;           \
    template <class, class>                    \
    friend struct ::engine::HasReflect;        \
    static void Reflect(::engine::ClassBuilder<Type>& c);

// In one .cpp: registers a class by its full dotted name and its declared base's full name.
#define ENGINE_REGISTER(Type, FullName, BaseName)                  \
    static const bool ENGINE_CONCAT(engineRegistered_, __LINE__) = \
        ::engine::Registry::Register<Type>(FullName, BaseName)
// A plain record (JSON records, snapshot records, data inside components).
#define ENGINE_REGISTER_RECORD(Type, FullName)                     \
    static const bool ENGINE_CONCAT(engineRegistered_, __LINE__) = \
        ::engine::Registry::Register<Type>(FullName, "", true)
#define ENGINE_REGISTER_ENUM(Type, ...)                                \
    static const bool ENGINE_CONCAT(engineEnumRegistered_, __LINE__) = \
        ::engine::RegisterEnum<Type>(#Type, {__VA_ARGS__})
