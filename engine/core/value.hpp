#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <variant>

#include "engine/core/math.hpp"
#include "engine/core/object.hpp"

namespace engine {

// A type-erased field value. Numbers, bools, enumerations (as Int) and strings are held by value;
// containers, records, events and delegates as a shared reference to the same storage.
class Value {
  public:
    struct SharedRef {
        std::shared_ptr<void> ptr;
        std::type_index type = typeid(void);
        bool operator==(const SharedRef& o) const { return ptr == o.ptr && type == o.type; }
    };
    using Data =
        std::variant<std::monostate, bool, std::int64_t, double, std::string, Vector2, Vector3,
                     Quaternion, Color, Rect, Bounds, LayerMask, Handle<Object>, SharedRef>;

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<std::int64_t>(v)) {}
    Value(std::int64_t v) : data_(v) {}
    Value(float v) : data_(static_cast<double>(v)) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(Vector2 v) : data_(v) {}
    Value(Vector3 v) : data_(v) {}
    Value(Quaternion v) : data_(v) {}
    Value(Color v) : data_(v) {}
    Value(Rect v) : data_(v) {}
    Value(Bounds v) : data_(v) {}
    Value(LayerMask v) : data_(v) {}
    Value(Handle<Object> v) : data_(std::move(v)) {}
    Value(SharedRef v) : data_(std::move(v)) {}

    template <class T>
    static Value Share(std::shared_ptr<T> p) {
        return Value(SharedRef{std::static_pointer_cast<void>(std::move(p)), typeid(T)});
    }

    bool IsNone() const { return std::holds_alternative<std::monostate>(data_); }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(data_);
    }
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&data_);
    }
    const Data& Raw() const { return data_; }

    // Numeric view of Int, Float and Bool values.
    bool ToDouble(double& out) const;
    bool ToInt(std::int64_t& out) const;  // a Float converts only when it is integral
    // The shared storage when it has type T.
    template <class T>
    std::shared_ptr<T> SharedAs() const {
        auto* r = std::get_if<SharedRef>(&data_);
        if (r == nullptr || r->type != typeid(T)) return nullptr;
        return std::static_pointer_cast<T>(r->ptr);
    }

    bool operator==(const Value& o) const { return data_ == o.data_; }

  private:
    Data data_;
};

}  // namespace engine
