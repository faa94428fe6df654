/*
 * Looks objects up by name or tag and carries out changes to a single object: its layer, active
 * state, components and messages. Creation, activation and attachment are passed to the current
 * Engine, whose object list the look-ups scan in order. Adding a component by name and sending a
 * message both go through a ClassInfo, which supplies the factory for the one and the method to
 * invoke for the other.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/registry.hpp"

namespace engine {

GameObject::GameObject(std::string name) {
    SetName(std::move(name));
}

GameObject::~GameObject() = default;

std::uint64_t GameObject::latestComponentsStamp_ = 0;

// Draws from one counter shared by all objects, so two changed objects never hold the same stamp:
// A may get 5, B 6, then A 7 on its next change.
void GameObject::ComponentsChanged() {
    componentsStamp_ = ++latestComponentsStamp_;
}

GameObject* GameObject::Create(std::string name) {
    return Engine::Current().CreateObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view name) {
    for (auto& go : Engine::Current().Objects()) {
        // The first match wins when several objects share a name.
        if (go->IsAlive() && go->activeInHierarchy_ && go->Name() == name) return go.get();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& go : Engine::Current().Objects()) {
        if (go->IsAlive() && go->activeInHierarchy_ && go->tag_ == tag) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& go : Engine::Current().Objects()) {
        if (go->IsAlive() && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go.get());
    }
    return out;
}

void GameObject::SetLayer(std::string_view layerName) {
    int layer = Layers::NameToLayer(layerName);
    if (layer < 0) {
        Log::Error("Unknown layer \"" + std::string(layerName) + "\" on " + Name());
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    // A destroyed object only records the flag; the engine is not called, so nothing is activated
    // or deactivated.
    if (!IsAlive()) {
        activeSelf_ = active;
        return;
    }
    Engine::Current().SetActive(this, active);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Engine::Current().Attach(this, std::move(component));
}

Component* GameObject::AddComponent(std::string_view className) {
    const ClassInfo* info = Registry::Find(className);
    if (info == nullptr || !info->createComponent) {
        Log::Error("Cannot add component " + std::string(className) + " to " + Name() +
                   (info == nullptr ? ": unknown class" : ": the class cannot be created"));
        return nullptr;
    }
    auto c = info->createComponent();
    // Taken before the move, which leaves `c` empty.
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

Component* GameObject::GetComponent(std::string_view className) const {
    for (auto& c : components_) {
        if (!c->IsAlive()) continue;
        const ClassInfo* info = c->Class();
        // Compares the component's own class only: a base class name does not match, unlike the
        // template GetComponent.
        if (info != nullptr && (info->fullName == className || info->shortName == className))
            return c.get();
    }
    return nullptr;
}

std::vector<Component*> GameObject::Components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (auto& c : components_) {
        if (c->IsAlive()) out.push_back(c.get());
    }
    return out;
}

void GameObject::SendMessage(std::string_view method, const Value& argument) {
    if (!IsAlive() || !activeInHierarchy_) return;
    // Works on a copy of the list, because a receiver may add or remove components; one added
    // meanwhile does not get this message.
    std::vector<Component*> comps = Components();
    for (Component* c : comps) {
        // Life is tested again here since an earlier receiver in this loop may have destroyed this
        // component.
        if (!c->isScript_ || !c->IsAlive()) continue;
        const ClassInfo* info = c->Class();
        const MethodInfo* m = info != nullptr ? info->FindMethod(method) : nullptr;
        if (m == nullptr) continue;
        Engine::Current().Call(c, m->name.c_str(), [&] { m->invoke(c, argument); });
    }
}

}  // namespace engine
