#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Two points that level data places; nothing reads them while the game runs.
class Line : public engine::ScriptComponent {
    ENGINE_CLASS(Line)
  public:
    engine::Vector3 p0;
    engine::Vector3 p1;
};

}  // namespace game
