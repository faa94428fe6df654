#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Starts the analytics service when its scene starts.
class AnalyticsStarter : public engine::ScriptComponent {
    ENGINE_CLASS(AnalyticsStarter)
  public:
    void Start() override;
};

}  // namespace game
