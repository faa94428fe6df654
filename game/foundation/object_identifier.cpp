#include "game/foundation/object_identifier.hpp"

#include <memory>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/guid.hpp"
#include "engine/core/transform.hpp"

namespace game {

ENGINE_REGISTER(ObjectIdentifier, "Assets.Scripts.ObjectIdentifier",
                engine::kScriptComponentClassName);

void ObjectIdentifier::Reflect(engine::ClassBuilder<ObjectIdentifier>& c) {
    c.Field("name", &ObjectIdentifier::name);
    c.Field("templateName", &ObjectIdentifier::templateName);
    c.Field("id", &ObjectIdentifier::id);
    c.Field("idParent", &ObjectIdentifier::idParent);
    c.Field("dontSave", &ObjectIdentifier::dontSave);
}

namespace {

// The identifiers of one engine, so that a snapshot need not search every object for them.
class IdentifierList final : public engine::EngineModule {
  public:
    static IdentifierList& Get() {
        engine::Engine& e = engine::Engine::Current();
        IdentifierList* list = e.GetModule<IdentifierList>();
        if (list == nullptr) list = e.AddModule(std::make_unique<IdentifierList>());
        return *list;
    }
    // Destroyed ones read as none and are dropped on the next walk.
    std::vector<engine::Handle<ObjectIdentifier>> identifiers;
};

}  // namespace

void ObjectIdentifier::Awake() {
    IdentifierList::Get().identifiers.emplace_back(this);
}

std::vector<ObjectIdentifier*> ObjectIdentifier::All() {
    auto& list = IdentifierList::Get().identifiers;
    std::erase_if(list, [](const engine::Handle<ObjectIdentifier>& h) { return !h; });
    std::vector<ObjectIdentifier*> out;
    out.reserve(list.size());
    for (auto& h : list) out.push_back(h.Get());
    return out;
}

void ObjectIdentifier::SetID() {
    id = engine::NewGuidText();
    CheckForRelatives();
}

void ObjectIdentifier::CheckForRelatives() {
    engine::Transform* t = GetTransform();
    if (t == nullptr) return;
    if (t->Parent() == nullptr) {
        idParent.clear();
        return;
    }
    // Collected first: the walk below gives every one of them new ids as it goes.
    std::vector<engine::Handle<ObjectIdentifier>> relatives;
    t->ForEachActiveDescendant([&](engine::Transform* d) {
        for (ObjectIdentifier* oi : d->GetGameObject()->GetComponents<ObjectIdentifier>())
            relatives.emplace_back(oi);
    });
    for (auto& relative : relatives) {
        if (!relative) continue;
        relative->idParent = id;
        relative->SetID();
    }
}

}  // namespace game
