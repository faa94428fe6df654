#pragma once

#include "engine/core/component.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace game {

// A wheel that spins about its own z axis; it hurts by its "DamageObject" trigger.
class DeathWheel : public engine::ScriptComponent {
    ENGINE_CLASS(DeathWheel)
  public:
    float RotationSpeed = 0;  // degrees per second

    void Start() override;
    void Update() override;

  private:
    engine::Handle<engine::Transform> _transform;
};

}  // namespace game
