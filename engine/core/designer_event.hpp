#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/value.hpp"

namespace engine {

// How a designer-bound listener is called.
enum class ListenerMode { None, Int, Float, String, Bool, Object, Dynamic };

// A listener stored in scene data: a method of a component class on a target object, with a
// fixed argument, or (Dynamic) with the event's own payload.
struct PersistentListener {
    Handle<GameObject> target;
    std::string className;
    std::string method;
    ListenerMode mode = ListenerMode::None;
    Value argument;
};

class DesignerEventBase {
  public:
    virtual ~DesignerEventBase() = default;
    virtual std::vector<PersistentListener>& Persistent() = 0;
    virtual const std::vector<PersistentListener>& Persistent() const = 0;
    int PersistentListenerCount() const { return static_cast<int>(Persistent().size()); }

  protected:
    // Calls the designer-bound listeners in scene order; gone targets are skipped.
    void InvokePersistent(const Value& payload) const;
};

// An event whose listeners come from scene data (called first, in scene order) and from code
// (called after, in added order). Itself a shared reference, like a container. A dynamic
// designer-bound listener gets the payload; of several arguments, packed (detail::PackArgs).
template <class... Args>
class DesignerEvent : public DesignerEventBase {
  public:
    struct Storage {
        std::vector<PersistentListener> persistent;
        Event<Args...> runtime;
    };

    DesignerEvent() : s_(std::make_shared<Storage>()) {}

    template <class T, class... P>
    void AddListener(T* target, void (T::*method)(P...)) {
        s_->runtime.Add(target, method);
    }
    template <class T, class... P>
    bool RemoveListener(T* target, void (T::*method)(P...)) {
        return s_->runtime.Remove(target, method);
    }
    ListenerId AddListener(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        return s_->runtime.Add(std::move(fn), owner);
    }
    bool RemoveListener(ListenerId id) { return s_->runtime.Remove(id); }
    void RemoveAllListeners() { s_->runtime.Clear(); }
    int RuntimeListenerCount() const { return s_->runtime.Count(); }

    void Invoke(Args... args) const {
        auto keep = s_;  // a listener may replace the event meanwhile
        if constexpr (sizeof...(Args) == 1) {
            InvokePersistent(Value(args...));
        } else if constexpr (sizeof...(Args) > 1 &&
                             (std::is_constructible_v<Value, const Args&> && ...)) {
            InvokePersistent(detail::PackArgs(args...));
        } else {
            InvokePersistent(Value());
        }
        keep->runtime.Raise(args...);
    }

    std::vector<PersistentListener>& Persistent() override { return s_->persistent; }
    const std::vector<PersistentListener>& Persistent() const override { return s_->persistent; }
    const std::shared_ptr<Storage>& SharedStorage() const { return s_; }
    void ReplaceStorage(std::shared_ptr<Storage> s) {
        s_ = s ? std::move(s) : std::make_shared<Storage>();
    }

  private:
    std::shared_ptr<Storage> s_;
};

namespace detail {
bool ReadPersistentListeners(std::vector<PersistentListener>& out, const nlohmann::json& j,
                             JsonReadContext& ctx);
nlohmann::json WritePersistentListeners(const std::vector<PersistentListener>& in,
                                        JsonWriteContext& ctx);
}  // namespace detail

// Designer events (and classes derived from them) in scene data:
//   {"listeners": [{"target": {"ref": id}, "class": "UIController", "method": "Pause",
//                   "mode": "none|int|float|string|bool|object|dynamic", "argument": ...}]}
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_base_of_v<DesignerEventBase, T>>>
    : TraitConstants<FieldKind::Event, true> {
    using Storage = typename T::Storage;
    static Value Get(const T& e) { return Value::Share(e.SharedStorage()); }
    static bool Set(T& f, const Value& v) {
        auto p = v.SharedAs<Storage>();
        if (!p) return false;
        f.ReplaceStorage(std::move(p));
        return true;
    }
    static bool FromJson(T& f, const nlohmann::json& j, JsonReadContext& ctx) {
        return detail::ReadPersistentListeners(f.Persistent(), j, ctx);
    }
    static nlohmann::json ToJson(const T& f, JsonWriteContext& ctx) {
        return detail::WritePersistentListeners(f.Persistent(), ctx);
    }
};

}  // namespace engine
