/*
 * Takes checkpoint snapshots of the scene's identified objects and puts them back on demand.
 * SaveGame collects the objects through ObjectIdentifier::All and packs them with PackObject and
 * PackComponent. LoadGame runs the entries through UnpackObject and UnpackComponents, sends
 * "CheckpointActivation" and ends with ClearScene. Two snapshots can be held side by side: the
 * ordinary one, and the additional one that goes with the Lives and HitPoints members. LoadGame
 * does nothing to the scene's objects until a matching SaveGame has run; outside the main menu,
 * Start schedules the first ordinary one.
 */
#include "game/foundation/save_load_menu.hpp"

#include <array>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/transform.hpp"
#include "engine/skeleton/skeleton_animation.hpp"
#include "game/foundation/object_identifier.hpp"
#include "game/foundation/snapshot_hero.hpp"
#include "game/foundation/snapshot_hud.hpp"
#include "game/foundation/type_system.hpp"

namespace game {

ENGINE_REGISTER(SaveLoadMenu, "Assets.Scripts.SaveLoadMenu", engine::kScriptComponentClassName);

void SaveLoadMenu::Reflect(engine::ClassBuilder<SaveLoadMenu>& c) {
    c.Field("Lives", &SaveLoadMenu::Lives);
    c.Field("HitPoints", &SaveLoadMenu::HitPoints);
}

// A handle, so it reads as none once the menu is destroyed and the next menu to start can take its
// place.
engine::Handle<SaveLoadMenu> SaveLoadMenu::Instance;

namespace {

constexpr std::string_view kMainMenuScene = "MainMenu";

// The direct bases whose components a snapshot packs.
constexpr std::array<std::string_view, 3> kPackedBases = {
    engine::kScriptComponentClassName,
    "Assets.Scripts.AdditionalObjects.InteractableObj",
    "Assets.Scripts.NPC.NPC",
};

// Compares the direct base name and does not walk up the chain, so a class two levels below a
// listed base is left out unless its own direct base is listed too.
bool IsPackedClass(const engine::ClassInfo& info) {
    for (std::string_view base : kPackedBases) {
        if (info.baseName == base) return true;
    }
    return false;
}

// The field rule: a serializable declared type, whose items (for enumerables and collections)
// are of a serializable type as well, and no DontSaveField mark.
bool IsSavedField(const engine::FieldInfo& f) {
    if (f.dontSave) return false;
    const engine::TypeDescriptor* type = f.declaredType;
    if (type == nullptr || !type->serializable) return false;
    // A container passes on two counts: a list type marked serializable is still refused when its
    // element type is unknown or not serializable.
    if (TypeSystem::IsEnumerableType(type) || TypeSystem::IsCollectionType(type)) {
        const engine::TypeDescriptor* element = TypeSystem::GetElementType(type);
        if (element == nullptr || !element->serializable) return false;
    }
    return true;
}

// The saved fields of a class, in field order. Classes register before the game runs, so the
// answer for a class never changes.
const std::vector<const engine::FieldInfo*>& SavedFieldsOf(const engine::ClassInfo& info) {
    // References to the values of an unordered_map survive later insertions, so callers may hold
    // the returned list while other classes are added.
    static std::unordered_map<const engine::ClassInfo*, std::vector<const engine::FieldInfo*>>
        cache;
    auto it = cache.find(&info);
    if (it == cache.end()) {
        std::vector<const engine::FieldInfo*> saved;
        for (const auto& entry : info.Fields()) {
            if (IsSavedField(*entry.info)) saved.push_back(entry.info);
        }
        it = cache.emplace(&info, std::move(saved)).first;
    }
    return it->second;
}

// A level opened without a hero or a HUD (test and demo scenes) skips their steps, with one
// line each.
void SkipHeroStep(std::string_view step) {
    engine::Log::Error("SaveLoadMenu." + std::string(step) +
                       ": there is no hero in the scene; its part is skipped");
}

void SkipHudStep(std::string_view step) {
    engine::Log::Error("SaveLoadMenu." + std::string(step) +
                       ": there is no HUD in the scene; its part is skipped");
}

}  // namespace

void SaveLoadMenu::Start() {
    // The menu that started first keeps its snapshots; a later one destroys its whole game object
    // and leaves Instance alone.
    if (SaveLoadMenu* live = Instance.Get(); live != nullptr && live != this) {
        engine::Destroy(GetGameObject());
        return;
    }
    Instance = this;
    AdditionalSaveGame = nullptr;
    if (engine::SceneManager::ActiveSceneName() != kMainMenuScene)
        StartSequence("StartSave", StartSave());
}

engine::Sequence SaveLoadMenu::StartSave() {
    // Waiting one physics step keeps the first snapshot out of Start, so what other scripts set up
    // in the meantime is part of it.
    co_await engine::NextPhysicsStep();
    SaveGame(false);
}

void SaveLoadMenu::SaveGame(bool additional) {
    Lives = 2;
    HitPoints = 1;
    SnapshotHero* hero = SnapshotHero::Instance();
    if (hero != nullptr) {
        hero->SetHitPoints(1);
        hero->SetLives(Lives);
        hero->UpdateHitpointIndicatiors();
    } else {
        SkipHeroStep("SaveGame");
    }

    auto save = engine::Shared<game::SaveGame>::Make();

    // Handles: an "OnSerialize" receiver may destroy another collected object.
    const std::vector<ObjectIdentifier*> identifiers = ObjectIdentifier::All();
    std::vector<engine::Handle<engine::GameObject>> objects;
    objects.reserve(identifiers.size());
    for (ObjectIdentifier* identifier : identifiers) {
        // Objects switched off, directly or through a parent, are not seen.
        if (!identifier->GetGameObject()->ActiveInHierarchy() || identifier->dontSave) continue;
        // On a child object SetID also renews the ids below it, including one handed out earlier
        // in this loop. Ids are copied when packing begins, after the loop, so the snapshot gets
        // the final ones.
        if (identifier->id.empty()) identifier->SetID();
        objects.emplace_back(identifier->GetGameObject());
    }
    // A pass of its own before packing: a receiver may change other collected objects, and those
    // changes must be in place before the first one is packed.
    for (auto& object : objects) {
        if (object) object->SendMessage("OnSerialize");
    }
    for (auto& object : objects) {
        if (object) save->sceneObjects.push_back(PackObject(object.Get()));
    }

    // Both members keep their previous snapshots until this point; a finished one then replaces
    // just the one asked for.
    if (additional) {
        AdditionalSaveGame = std::move(save);
        if (hero != nullptr) Lives = hero->GetLives();
        HitPoints = 1;
    } else {
        _saveGame = std::move(save);
    }
}

// For a null or dead object this logs and returns an entry with default contents.
SceneObject SaveLoadMenu::PackObject(engine::GameObject* object) {
    SceneObject so;
    if (object == nullptr || !object->IsAlive()) {
        engine::Log::Error("SaveLoadMenu.PackObject: no object given");
        return so;
    }
    engine::Transform* t = object->GetTransform();
    // The handle is the first way back to the object at restore; the template name copied below
    // serves when the object has been destroyed since.
    so.referenceObject = object;
    so.Parent = t->Parent();
    so.name = object->Name();
    if (auto* identifier = object->GetComponent<ObjectIdentifier>()) {
        so.templateName = identifier->templateName;
        so.id = identifier->id;
    }
    // Taken from the parent's own identifier, not from the idParent stored on this object, so it
    // follows the hierarchy as it is now.
    if (engine::Transform* parent = t->Parent()) {
        if (auto* parentIdentifier = parent->GetGameObject()->GetComponent<ObjectIdentifier>())
            so.idParent = parentIdentifier->id;
    }
    const std::vector<engine::Component*> components = object->Components();
    so.objectComponents.reserve(components.size());
    for (engine::Component* c : components) {
        const engine::ClassInfo* info = c->Class();
        if (info != nullptr && IsPackedClass(*info))
            so.objectComponents.push_back(PackComponent(c));
    }
    so.position = t->Position();
    so.localPosition = t->LocalPosition();
    so.localScale = t->LocalScale();
    so.rotation = t->Rotation();
    // The object's own switch, not the state it inherits, because SetActive writes that same
    // switch at restore.
    so.active = object->ActiveSelf();
    return so;
}

ObjectComponent SaveLoadMenu::PackComponent(engine::Component* component) {
    ObjectComponent oc;
    const engine::ClassInfo* info = component != nullptr ? component->Class() : nullptr;
    if (info == nullptr) {
        engine::Log::Error("SaveLoadMenu.PackComponent: the component's class is not registered");
        return oc;
    }
    oc.componentName = info->fullName;
    oc.packedClass = info;
    const void* self = engine::ClassInfo::SelfOf(static_cast<const engine::Object*>(component));
    const auto& saved = SavedFieldsOf(*info);
    oc.fields.Reserve(static_cast<int>(saved.size()));
    // SavedFieldsOf lists the fields of one class, which meets Append's condition that the field
    // is new here. Entries keep the FieldInfo, so UnpackComponents can write them back without a
    // name lookup.
    for (const engine::FieldInfo* field : saved) oc.fields.Append(*field, field->get(self));
    return oc;
}

void SaveLoadMenu::LoadGame(bool additional) {
    engine::Shared<game::SaveGame> save = _saveGame;
    if (additional) {
        if (SnapshotHero* hero = SnapshotHero::Instance()) {
            hero->SetLives(Lives);
            hero->SetHitPoints(HitPoints);
        } else {
            SkipHeroStep("LoadGame");
        }
        save = AdditionalSaveGame;
    }
    if (!save) return;

    // `save` keeps the snapshot alive even if a callback below takes a new one.
    std::vector<engine::Handle<engine::GameObject>> kept;
    // The count is fixed up front and entries are reached by index: a callback may call
    // AddObjectForSave, and push_back on a deque invalidates iterators but not references to
    // elements. With 40 entries at the start, one appended meanwhile gets index 40 and waits for
    // the next load.
    const std::size_t count = save->sceneObjects.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (engine::GameObject* object = UnpackObject(save->sceneObjects[i]))
            kept.emplace_back(object);
    }
    // Sent after all entries are unpacked, so that a receiver that searches the scene finds the
    // restored objects and not a half-restored mix.
    for (auto& object : kept) {
        if (object) object->SendMessage("CheckpointActivation");
    }
    ClearScene();
}

// Reuses the object when it still exists and otherwise builds a new one from its template; the
// steps after that are shared. Null means the entry could not be restored, and LoadGame goes on
// with the next.
engine::GameObject* SaveLoadMenu::UnpackObject(SceneObject& so) {
    engine::GameObject* object = so.referenceObject.Get();
    if (object != nullptr) {
        engine::Transform* t = object->GetTransform();
        // With the saved parent gone, the object stays under whatever parent it has now.
        if (engine::Transform* parent = so.Parent.Get()) t->SetParent(parent, true);
        t->SetPosition(so.position);
        // Set after the world position, so under a parent this is the value that decides where the
        // object ends up.
        t->SetLocalPosition(so.localPosition);
        t->SetRotation(so.rotation);
    } else {
        engine::Resources::UnloadUnusedAssets();
        auto source = engine::Resources::LoadTemplate(so.templateName);
        if (!source) {
            engine::Log::Error("Loaded template is missing");
            engine::Log::Error("Tried to load - " + so.templateName);
            return nullptr;
        }
        object = engine::Instantiate(*source, so.position, so.rotation);
        if (object == nullptr) return nullptr;  // the template was empty (logged)
        // Written back into the snapshot, so a second load finds this instance and does not create
        // another.
        so.referenceObject = object;
    }

    object->SetName(so.name);
    object->GetTransform()->SetLocalScale(so.localScale);
    object->SetActive(so.active);

    auto* identifier = object->GetComponent<ObjectIdentifier>();
    if (identifier == nullptr) identifier = object->AddComponent<ObjectIdentifier>();
    identifier->id = so.id;
    identifier->idParent = so.idParent;

    UnpackComponents(object, so);

    // Identified children that did not exist at the snapshot (or came with the template) go;
    // their own entries, if any, bring them back.
    std::vector<engine::GameObject*> strays;
    // Strays are collected first and destroyed after the walk, so the hierarchy does not change
    // under it. The break lists an object once even if several of its identifiers have empty ids.
    object->GetTransform()->ForEachActiveDescendant([&](engine::Transform* d) {
        for (ObjectIdentifier* oi : d->GetGameObject()->GetComponents<ObjectIdentifier>()) {
            if (oi->id.empty()) {
                strays.push_back(d->GetGameObject());
                break;
            }
        }
    });
    for (engine::GameObject* stray : strays) engine::Destroy(stray);
    return object;
}

void SaveLoadMenu::UnpackComponents(engine::GameObject* object, SceneObject& so) {
    for (ObjectComponent& oc : so.objectComponents) {
        engine::Component* component = object->GetComponent(oc.componentName);
        if (component == nullptr) {
            component = object->AddComponent(oc.componentName);  // logs when it cannot
            if (component == nullptr) continue;
        }
        const engine::ClassInfo* info = component->Class();
        if (info == nullptr) continue;
        void* self = engine::ClassInfo::SelfOf(static_cast<engine::Object*>(component));
        // The FieldInfo pointers in the entries belong to the packed class and are used when the
        // component is of exactly that class. Otherwise, and for values added by Set, the field is
        // looked up by name.
        const bool packedFromThisClass = info == oc.packedClass;
        for (const FieldValues::Entry& saved : oc.fields) {
            const engine::FieldInfo* field = packedFromThisClass ? saved.field : nullptr;
            if (field == nullptr) {
                const engine::ClassInfo::FieldEntry* entry = info->FindField(saved.name);
                if (entry == nullptr) continue;  // the class no longer has it
                field = entry->info;
            }
            if (field->dontSave) continue;
            // A refused value costs just this field; the loop goes on with the rest of the
            // component.
            if (!field->set(self, saved.value)) {
                engine::Log::Error("SaveLoadMenu: the saved value of " + info->shortName + "." +
                                   std::string(saved.name) +
                                   " does not fit the field; it keeps its value");
            }
        }
    }
}

// Puts the hero back at its start position and refreshes the HUD. It runs last in LoadGame, so the
// HUD is redrawn after the objects and the hero's values are restored.
void SaveLoadMenu::ClearScene() {
    if (SnapshotHero* hero = SnapshotHero::Instance()) {
        engine::Vector3 start = hero->GetStartPosition();
        if (engine::Transform* t = hero->GetHeroTransform()) {
            t->SetPosition(start);
            // Read back after the move, so the leg constraints get the height the transform really
            // has.
            start = t->Position();
        }
        hero->SetLegConstraintsLastHitY(start.y);
        hero->SetTransition(Transition::CharacterIdle);
        // Advances the animation by one physics step right away, after the change to idle, instead
        // of waiting for its next regular update.
        if (engine::SkeletonAnimation* animation = hero->GetAnimationSystem())
            animation->Update(engine::Time::FixedDeltaTime());
    } else {
        SkipHeroStep("ClearScene");
    }
    if (SnapshotHud* hud = SnapshotHud::Instance()) {
        hud->UpdateHpImage();
        hud->ForceUpdateSouls();
    } else {
        SkipHudStep("ClearScene");
    }
}

// Adds to the ordinary snapshot and leaves the additional one alone. Existing entries are not
// searched: an object added twice has two entries, and since LoadGame goes in order, the later
// one's values win.
void SaveLoadMenu::AddObjectForSave(engine::GameObject* object) {
    if (!_saveGame) {
        engine::Log::Error("SaveLoadMenu.AddObjectForSave: there is no snapshot to add to");
        return;
    }
    if (object == nullptr || !object->IsAlive()) {
        engine::Log::Error("SaveLoadMenu.AddObjectForSave: no object given");
        return;
    }
    _saveGame->sceneObjects.push_back(PackObject(object));
}

}  // namespace game
