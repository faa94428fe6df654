#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/transform.hpp"

namespace game {

// Spikes that swim along a figure-eight standing on end around where they start (y within
// +-1.414 x Size, x within +-0.5 x Size), tilting with the path's slope; they hurt by their
// "DamageObject" trigger.
class SpikesSwim : public engine::ScriptComponent {
    ENGINE_CLASS(SpikesSwim)
  public:
    static constexpr float PathScale = 1.414f;

    float Size = 0;
    float TimeOffset = 0;  // seconds
    float AngleMultiplier = 0.1f;
    engine::Handle<engine::Transform> Transform;

    void Start() override;

    engine::Sequence Levitation(float a);
    // The spikes' offset from the centre at phase t.
    static engine::Vector3 Offset(float a, float t);

  private:
    engine::Vector3 _initialPosition;
};

}  // namespace game
