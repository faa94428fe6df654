#pragma once

#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"
#include "game/world/bezier_spline.hpp"

namespace game {

// Places copies of template objects along a spline when it comes alive: the item list repeated
// `frequency` times, evenly in t, an open spline getting an item at both ends. The copies become
// its children.
class SplineDecorator : public engine::ScriptComponent {
    ENGINE_CLASS(SplineDecorator)
  public:
    engine::Handle<BezierSpline> spline;
    int frequency = 0;
    // Turn each copy to look along the spline.
    bool lookForward = false;
    engine::Array<engine::Handle<engine::Transform>> items;

    void Awake() override;
};

}  // namespace game
