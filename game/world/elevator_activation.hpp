#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/physics/collider_2d.hpp"
#include "game/world/spline_walker.hpp"

namespace game {

// A trigger zone that starts a spline walker when the hero's trigger collider ("GameController")
// enters it. It never stops the walker and touches neither its animation nor its sound.
class ElevatorActivation : public engine::ScriptComponent {
    ENGINE_CLASS(ElevatorActivation)
  public:
    engine::Handle<::game::SplineWalker> SplineWalker;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace game
