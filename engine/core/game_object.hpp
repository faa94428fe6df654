#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/value.hpp"

namespace engine {

// A scene object: name, tag, layer, active flags, a transform and an ordered list of components
// that it owns. Objects belong to their scene (or to the persistent set) and are created through
// GameObject::Create, scene loading or instantiation.
class GameObject final : public Object {
  public:
    ~GameObject() override;

    // A new empty active object at the top of the active scene.
    static GameObject* Create(std::string name = "New Game Object");

    // Look-ups over live objects that are active in the hierarchy, in a stable order:
    // scene-file order, then creation order.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    Transform* GetTransform() const { return transform_; }

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = tag.empty() ? "Untagged" : std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    // Unknown names log and leave the layer unchanged.
    void SetLayer(std::string_view layerName);
    bool IsStatic() const { return isStatic_; }
    void SetStatic(bool s) { isStatic_ = s; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Adds at run time: on an active object Awake and OnEnable run inside the call, Start later.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(!std::is_same_v<T, Transform>, "every object has exactly one transform");
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds a component by its registered class name (full or short); null (and a log line) when
    // the class is unknown or cannot be created.
    Component* AddComponent(std::string_view className);

    // The first live component of type T (subclasses and interface implementers count), in
    // component order.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (!c->IsAlive()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    bool HasComponent() const {
        return GetComponent<T>() != nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (!c->IsAlive()) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object and its ancestors.
    template <class T>
    T* GetComponentInParent() const;
    // The first component whose registered class (full or short name) is `className`.
    Component* GetComponent(std::string_view className) const;

    // Live components in order (including the transform at index 0).
    std::vector<Component*> Components() const;

    // Runs every registered receiver named `method` on this object's script components, in
    // component order; an object without one passes silently. Inactive objects get nothing.
    void SendMessage(std::string_view method, const Value& argument = {});

    bool IsPersistent() const { return persistent_; }
    std::uint64_t Order() const { return order_; }
    // Changes whenever a component is attached to or removed from this object, and differs
    // between objects: lets callers cache what they found among the components.
    std::uint64_t ComponentsStamp() const { return componentsStamp_; }
    // The latest stamp given to any object: unchanged while no object's components changed.
    static std::uint64_t LatestComponentsStamp() { return latestComponentsStamp_; }

  private:
    friend class Engine;
    friend class Transform;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void ComponentsChanged();

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isStatic_ = false;
    bool persistent_ = false;
    bool pendingDestroy_ = false;
    bool live_ = false;  // false while a scene or template is still being built
    std::uint64_t order_ = 0;
    std::uint64_t componentsStamp_ = 0;
    static std::uint64_t latestComponentsStamp_;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ != nullptr ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children()) {
        if (T* t = child->GetGameObject()->template GetComponentInChildren<T>(includeInactive))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->Children()) {
        for (T* t : child->GetGameObject()->template GetComponentsInChildren<T>(includeInactive))
            out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* go = this; go != nullptr;) {
        if (T* t = go->GetComponent<T>()) return t;
        Transform* p = go->transform_->Parent();
        go = p != nullptr ? p->GetGameObject() : nullptr;
    }
    return nullptr;
}

}  // namespace engine
