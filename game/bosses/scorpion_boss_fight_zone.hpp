#pragma once

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/core/component.hpp"
#include "engine/core/containers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/sequence.hpp"
#include "engine/physics/collider_2d.hpp"

namespace game {

class ScorpionBoss;

// The scorpion's arena trigger: when the hero walks in, the main camera hangs under the arena's
// animator, which plays `AnimationToPlay`; `ObjectsToActivate` come on, the boss music starts,
// the ground shakes twice, and 0.7 s later the boss appears and starts its intro. It removes its
// own trigger, so it fires once.
class ScorpionBossFightZone : public engine::ScriptComponent {
    ENGINE_CLASS(ScorpionBossFightZone)
  public:
    static constexpr float SecondShakeDelay = 0.2f;
    static constexpr float BossDelay = 0.7f;

    engine::Handle<engine::Animator> Animator;
    std::string AnimationToPlay;
    engine::Handle<ScorpionBoss> Boss;
    engine::Array<engine::Handle<engine::GameObject>> ObjectsToActivate;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    bool Fired() const { return _fired; }

  private:
    engine::Sequence SecondShake();
    engine::Sequence StartBoss();

    bool _fired = false;
};

}  // namespace game
