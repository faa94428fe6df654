#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.hpp"

namespace engine {

// Identifies a free (non-member) handler for removal.
using ListenerId = std::uint64_t;

namespace event_detail {
extern std::uint64_t handlersStamp;
}
// Changes whenever any event gains handlers (one added, or another event's list taken on):
// callers may cache what they found of events' handlers while it stays the same.
inline std::uint64_t EventHandlersStamp() {
    return event_detail::handlersStamp;
}

// A multicast callback list with add, remove and raise, itself a shared reference (copying an
// Event shares its handler list). A member handler holds its target weakly and is dropped once
// the target is destroyed. A raise calls the handlers as they were when it began.
template <class... Args>
class Event {
  public:
    Event() : s_(std::make_shared<Storage>()) {}
    Event(const Event&) = default;
    Event(Event&&) = default;
    Event& operator=(const Event& o) {
        s_ = o.s_;
        ++event_detail::handlersStamp;
        return *this;
    }
    Event& operator=(Event&& o) {
        s_ = std::move(o.s_);
        ++event_detail::handlersStamp;
        return *this;
    }
    // Whether it has no handler at all, live or not (a raise then does nothing).
    bool NoHandlers() const { return s_->handlers.empty(); }

    // Adds a member handler; adding the same one twice calls it twice.
    template <class T, class... P>
    void Add(T* target, void (T::*method)(P...)) {
        Handler h;
        h.fn = [target, method](Args... args) { (target->*method)(args...); };
        h.target = target;
        h.key = KeyOf(method);
        if constexpr (std::is_base_of_v<Object, T>) {
            if (target != nullptr) h.life = static_cast<const Object*>(target)->Life();
        }
        h.id = s_->nextId++;
        s_->handlers.push_back(std::move(h));
        ++event_detail::handlersStamp;
    }
    // Removes one occurrence of a member handler (the latest added, as a delegate would).
    template <class T, class... P>
    bool Remove(T* target, void (T::*method)(P...)) {
        auto key = KeyOf(method);
        auto& hs = s_->handlers;
        for (auto it = hs.rbegin(); it != hs.rend(); ++it) {
            if (it->target == target && it->key == key) {
                hs.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }
    // A free handler; `owner` (optional) makes it weak like a member handler.
    ListenerId Add(std::function<void(Args...)> fn, const Object* owner = nullptr) {
        Handler h;
        h.fn = std::move(fn);
        if (owner != nullptr) h.life = owner->Life();
        h.id = s_->nextId++;
        s_->handlers.push_back(std::move(h));
        ++event_detail::handlersStamp;
        return h.id;
    }
    bool Remove(ListenerId id) {
        auto& hs = s_->handlers;
        for (auto it = hs.begin(); it != hs.end(); ++it) {
            if (it->id == id) {
                hs.erase(it);
                return true;
            }
        }
        return false;
    }

    void Raise(Args... args) const {
        if (s_->handlers.empty()) return;
        std::erase_if(s_->handlers, [](const Handler& h) { return h.life && !h.life->alive; });
        auto snapshot = s_->handlers;
        for (auto& h : snapshot) {
            if (h.life && !h.life->alive) continue;
            h.fn(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    // Live handlers.
    int Count() const {
        int n = 0;
        for (auto& h : s_->handlers) n += (h.life && !h.life->alive) ? 0 : 1;
        return n;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() { s_->handlers.clear(); }

    bool SameAs(const Event& o) const { return s_ == o.s_; }
    struct Storage;
    const std::shared_ptr<Storage>& Shared() const { return s_; }
    explicit Event(std::shared_ptr<Storage> s)
        : s_(s ? std::move(s) : std::make_shared<Storage>()) {}

    using MethodKey = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Handler {
        std::function<void(Args...)> fn;
        std::shared_ptr<LifeToken> life;
        const void* target = nullptr;
        MethodKey key{};
        ListenerId id = 0;
    };
    struct Storage {
        std::vector<Handler> handlers;
        ListenerId nextId = 1;
    };

  private:
    template <class M>
    static MethodKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MethodKey));
        MethodKey key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }

    std::shared_ptr<Storage> s_;
};

// The per-object notification that a named property changed ("IsActive", "Trigger").
using PropertyChangedEvent = Event<const std::string&>;

}  // namespace engine
