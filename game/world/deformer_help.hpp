#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace game {

// One footprint piece of slowing dirt: two handles that deform its look and follow the hero's
// feet while the piece lasts.
class DeformerHelp : public engine::ScriptComponent {
    ENGINE_CLASS(DeformerHelp)
  public:
    engine::Handle<engine::Transform> FirstPoint;
    // Where the piece was made.
    engine::Vector3 InitialFpPosition;
    engine::Handle<engine::Transform> FirstPointConnect;
    engine::Handle<engine::Transform> SecondPoint;
    engine::Handle<engine::Transform> SecondPointConnect;
};

}  // namespace game
