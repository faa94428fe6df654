#include "game/foundation/object_identifier.hpp"

#include <vector>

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
