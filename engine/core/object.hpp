#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// Shared by an object and every handle to it; `alive` turns false the moment the object is
// destroyed (the memory itself lives on to the end of the frame).
struct LifeToken {
    bool alive = true;
};

// Base of everything the engine owns and hands out by handle: scene objects, components, assets.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    bool IsAlive() const { return life_->alive; }
    std::uint64_t InstanceId() const { return instanceId_; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

  protected:
    void MarkDead() { life_->alive = false; }

  private:
    std::string name_;
    std::shared_ptr<LifeToken> life_;
    std::uint64_t instanceId_;
};

// A weak reference that reads as null once its target is destroyed, also within the frame of
// the destroy. Every stored reference to a scene object, component or manager is one.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target) {
        if (target != nullptr) life_ = static_cast<const Object*>(target)->Life();
    }
    template <class U>
    requires std::convertible_to<U*, T*> Handle(const Handle<U>& other)
        : Handle(static_cast<T*>(other.Get())) {}

    // Null when empty or when the target is gone.
    T* Get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    // The target's address even after its destroy (for identity only, never dereferenced).
    const T* Raw() const { return ptr_; }

    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
