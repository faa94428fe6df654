#pragma once

#include "engine/core/component.hpp"
#include "engine/core/registry.hpp"

namespace game {

// Destroys its object once it has been enabled for longer than Lifetime seconds.
class DestroyOnTime : public engine::ScriptComponent {
    ENGINE_CLASS(DestroyOnTime)
  public:
    float Lifetime = 0;

    void OnEnable() override;
    void Update() override;

  private:
    float _timeAlive = 0;
};

}  // namespace game
