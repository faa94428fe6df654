#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// A tap target: a child of a level object's scene object, on the layer "Additional Objects".
// A tap (or click) that lands on it presses that level object.
class ClickListener : public engine::ScriptComponent {
    ENGINE_CLASS(ClickListener)
  public:
    void Update() override;
};

}  // namespace game
