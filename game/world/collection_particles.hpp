#pragma once

#include <cstdint>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/transform.hpp"

namespace game {

// A component of the souls' collection effect. It keeps the effect's tuning and working values;
// what the effect shows comes with its effect data, so it does nothing per frame.
class CollectionParticles : public engine::ScriptComponent {
    ENGINE_CLASS(CollectionParticles)
  public:
    float Speed = 0;
    float SmoothSpeed = 0;
    std::int16_t BurstCount = 0;

    void OnEnable() override;
    void OnDestroy() override;

  private:
    engine::Handle<engine::Transform> _transform;
    engine::Vector2 _target;
    float _time = 0;
    float _currentSpeed = 0;
    float _refDamp = 0;
    float _aspect = 0;
};

}  // namespace game
