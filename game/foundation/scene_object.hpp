#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"
#include "game/foundation/object_component.hpp"

namespace game {

// One packed scene object of a checkpoint snapshot.
struct SceneObject {
    static constexpr bool kSerializable = true;

    std::string name;
    // Resource path of the template the object is re-created from once destroyed.
    std::string templateName;
    std::string id;
    // Id of the identifier on the direct parent; empty when there is no parent or the parent
    // carries no identifier.
    std::string idParent;
    // The object's own active flag.
    bool active = false;
    engine::Vector3 position;       // world
    engine::Vector3 localPosition;  // relative to the parent
    engine::Vector3 localScale = engine::Vector3::One();
    engine::Quaternion rotation;  // world
    // The parent at the snapshot; none at the top of the scene (or once destroyed).
    engine::Handle<engine::Transform> Parent;
    // The packed script components, in the object's component order.
    std::vector<ObjectComponent> objectComponents;
    // The live object that was packed (or its re-created copy). Never packed itself.
    engine::Handle<engine::GameObject> referenceObject;
};

}  // namespace game
