#pragma once

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Marks a scene object for checkpoint snapshots.
class ObjectIdentifier : public engine::ScriptComponent {
    ENGINE_CLASS(ObjectIdentifier)
  public:
    std::string name;          // set with the scene; not read
    std::string templateName;  // resource path of the object's template
    std::string id;            // empty until the first snapshot gives it one
    std::string idParent;
    bool dontSave = false;  // keeps the object out of snapshots

    void Awake() override;

    // Every live identifier of the running engine that has come alive, in that order (objects
    // switched off included).
    static std::vector<ObjectIdentifier*> All();

    // A new random id (36 characters, lowercase hex 8-4-4-4-12), then CheckForRelatives().
    void SetID();
    // A child object hands its id down: every identifier on its active descendants, depth
    // first, takes this id as its idParent and then a new id of its own (and passes that down
    // in turn). A top-level object only clears its idParent.
    void CheckForRelatives();
};

}  // namespace game
